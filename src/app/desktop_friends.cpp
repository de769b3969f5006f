#include "app/desktop_friends.h"

#include <memory>
#include <utility>

#include "language/kept_language.h"
#include "language/translate.h"
#include "remote/kept_player.h"
#include "remote/websocket_link.h"

// Where the game server is built (Linux), the game can host a game itself.
#include <cstdlib>
#include <filesystem>

#ifdef NINEMEN_HOSTING
#include <thread>
#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange unincluded

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "server/options.h"
#include "server/random_source.h"
#include "server/server.h"
#include "server/site_folder.h"
#include "server/sqlite_store.h"
#include "ui/qr_code.h"
#endif

namespace Tolvane {

#ifdef NINEMEN_HOSTING
namespace {

namespace net = boost::asio;

// The address by which other devices on the local network reach this computer: the one its
// route to the outside leaves from (a UDP "connection" sends nothing). The loopback without one.
std::string localNetworkAddress() {
    net::io_context io;
    net::ip::udp::socket socket(io);
    boost::system::error_code error;
    socket.connect({net::ip::make_address("192.0.2.1", error), 9}, error);
    if (error) return "127.0.0.1";
    const auto local = socket.local_endpoint(error);
    return error ? "127.0.0.1" : local.address().to_string();
}

// The game server inside the game, on every address of this computer, its games kept where
// ninemen-server keeps them.
class HostedServer {
public:
    static constexpr int PORTS_TRIED = 10;  // from 8080 up, past a port in use

    explicit HostedServer(std::vector<std::filesystem::path> sites) : sites_(std::move(sites)) {}

    std::optional<ServerAddress> start(std::string& error) {
        const CommandLine defaults =
            readCommandLine({}, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), {});
        std::error_code made;
        std::filesystem::create_directories(defaults.database.parent_path(), made);
        store_ = SqliteStore::open(defaults.database.string(), error);
        if (!store_) {
            // TRANSLATORS: %s is the system's own reason, in English.
            error = compose(tr("Cannot keep games on this computer: %s"), error);
            return std::nullopt;
        }
        for (int i = 0; i < PORTS_TRIED && !server_; ++i) {
            ServerOptions options;
            options.address = "0.0.0.0";
            options.port = static_cast<unsigned short>(ServerAddress::DEFAULT_PORT + i);
            // The page, for a friend's phone.
            options.site = findSite(sites_).value_or(std::filesystem::path());
            server_ = std::make_unique<Server>(options, *store_, random_);
            if (!server_->start(error)) server_.reset();
        }
        if (!server_) {
            // TRANSLATORS: %s is the system's own reason, in English.
            error = compose(tr("Cannot host a game on this computer: %s"), error);
            return std::nullopt;
        }
        thread_ = std::thread([this] { server_->run(); });
        return ServerAddress{localNetworkAddress(), server_->port()};
    }

    ~HostedServer() {
        if (!server_) return;
        server_->stop();
        thread_.join();
    }

private:
    std::vector<std::filesystem::path> sites_;
    std::unique_ptr<SqliteStore> store_;
    SystemRandom random_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

}  // namespace

#endif

namespace {

// Beside the kept language.
std::filesystem::path playerFolder() {
    return configFolder(
        {std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA")});
}

}  // namespace

FriendService desktopFriendService(std::vector<std::filesystem::path> sites) {
    FriendService service;
    service.keptName = [] { return keptName(playerFolder()).value_or(""); };
    service.keepName = [](const std::string& name) { keepName(playerFolder(), name); };
    service.keptServer = [] { return keptServer(playerFolder()).value_or(""); };
    service.keepServer = [](const std::string& address) { keepServer(playerFolder(), address); };
    service.connect = [](const ServerAddress& address) -> std::unique_ptr<Link> {
        return std::make_unique<WebSocketLink>(address);
    };
    service.secure = WebSocketLink::supportsTls();
#ifdef NINEMEN_HOSTING
    auto hosted = std::make_shared<HostedServer>(std::move(sites));
    service.host = [hosted](std::string& error) { return hosted->start(error); };
    service.qrCode = [](const std::string& link) { return QrCode::encode(link); };
#else
    (void)sites;  // nothing is hosted here
#endif
    return service;  // the questions are typed in the window
}

FriendService desktopFriendService() {
#ifdef NINEMEN_HOSTING
    return desktopFriendService(siteFolders());
#else
    return desktopFriendService({});
#endif
}

}  // namespace Tolvane
