// ninemen-server: the game server, from its command line to its end by a signal.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "server/options.h"
#include "server/random_source.h"
#include "server/server.h"
#include "server/site_folder.h"
#include "server/sqlite_store.h"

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
    std::error_code made;
    std::filesystem::create_directories(line.database.parent_path(), made);
    std::string error;
    const std::unique_ptr<SqliteStore> store = SqliteStore::open(line.database.string(), error);
    if (!store) {
        std::cerr << "ninemen-server: cannot open " << line.database << ": " << error << '\n';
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
              << line.database.string() << std::endl;
    if (!std::filesystem::is_directory(options.site))
        std::cout << "ninemen-server: no site at " << options.site.string()
                  << "; only the games are served" << std::endl;
    // A store that failed is a failure for whoever runs the server, a service manager included.
    return server.run() ? 0 : 1;
}
