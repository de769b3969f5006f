// ninemen-server: the game server, from its command line to its end by a signal.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "server/options.h"
#include "server/postgres_store.h"
#include "server/random_source.h"
#include "server/server.h"
#include "server/site_folder.h"
#include "server/sqlite_store.h"

namespace {

using namespace Tolvane;

// The database as the one who runs the server named it, for its messages; a URI without its
// password, should it hold one.
std::string databaseName(const CommandLine& line) {
    if (line.databaseUri.empty()) return line.database.string();
    const std::string& uri = line.databaseUri;
    const std::size_t scheme = uri.find("://") + 3;
    const std::size_t at = uri.find('@', scheme);
    const std::size_t colon = uri.find(':', scheme);
    if (at == std::string::npos || colon == std::string::npos || colon > at) return uri;
    return uri.substr(0, colon) + uri.substr(at);
}

std::unique_ptr<GameStore> openStore(const CommandLine& line, std::string& error) {
    if (!line.databaseUri.empty()) return PostgresStore::open(line.databaseUri, error);
    std::error_code made;
    std::filesystem::create_directories(line.database.parent_path(), made);
    return SqliteStore::open(line.database.string(), error);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Tolvane;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Without --site, the first site found; where none is, the installed one is named.
    const std::vector<std::filesystem::path> sites = siteFolders();
    const CommandLine line =
        readCommandLine(args, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                        findSite(sites).value_or(sites.back()));
    if (line.help) {
        std::cout << USAGE;
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "ninemen-server: " << line.error << "\nTry ninemen-server --help.\n";
        return 2;
    }
    std::string error;
    const std::unique_ptr<GameStore> store = openStore(line, error);
    if (!store) {
        std::cerr << "ninemen-server: cannot open " << databaseName(line) << ": " << error << '\n';
        return 1;
    }
    SystemRandom random;
    ServerOptions options = line.server;
    options.stopOnSignals = true;
    Server server(options, *store, random);
    if (!server.start(error)) {
        std::cerr << "ninemen-server: cannot listen on " << options.address << ':' << options.port
                  << ": " << error << '\n';
        return 1;
    }
    const bool secure = !options.certFile.empty();
    std::cout << "ninemen-server: " << (secure ? "https" : "http") << "://" << options.address
              << ':' << server.port() << "/ (games at " << (secure ? "wss" : "ws") << "://"
              << options.address << ':' << server.port() << Server::WEBSOCKET_PATH << "), database "
              << databaseName(line) << std::endl;
    if (!std::filesystem::is_directory(options.site))
        std::cout << "ninemen-server: no site at " << options.site.string()
                  << "; only the games are served" << std::endl;
    // A store that failed is a failure for whoever runs the server, a service manager included.
    return server.run() ? 0 : 1;
}
