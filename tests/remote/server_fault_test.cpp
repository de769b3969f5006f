// Two friends' matches through a real ninemen-server over 127.0.0.1: killed with SIGKILL midway
// and started again on the same database, or with every connection cut by a proxy in between,
// both devices connect again by themselves, and the game goes on from where it stood, with no
// turn lost or played twice.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange unincluded
#include <vector>

#include <boost/asio.hpp>

#include "friend_play.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "server/sqlite_store.h"
#include "server_process.h"

namespace Tolvane {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// A TCP proxy on 127.0.0.1 in front of `target`, on a thread of its own, that can cut every
// connection through it at once, as a network that drops them does.
class CuttingProxy {
public:
    explicit CuttingProxy(unsigned short target) : target_(target) {
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~CuttingProxy() {
        io_.stop();
        thread_.join();
    }
    unsigned short port() const { return acceptor_.local_endpoint().port(); }
    void cut() {
        net::post(io_, [this] {
            for (const auto& pair : pairs_)
                pair->close();
            pairs_.clear();
        });
    }

private:
    struct Pair {
        explicit Pair(tcp::socket client) : near(std::move(client)), far(near.get_executor()) {}
        void close() {
            boost::system::error_code ignored;
            near.close(ignored);
            far.close(ignored);
        }
        tcp::socket near;  // the device's
        tcp::socket far;   // to the server
        std::array<char, 8192> up{};
        std::array<char, 8192> down{};
    };

    void accept() {
        acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket client) {
            if (ec) return;
            auto pair = std::make_shared<Pair>(std::move(client));
            pairs_.push_back(pair);
            pair->far.async_connect({net::ip::address_v4::loopback(), target_},
                                    [pair](boost::system::error_code ec) {
                                        if (ec) return pair->close();
                                        pump(pair, pair->near, pair->far, pair->up);
                                        pump(pair, pair->far, pair->near, pair->down);
                                    });
            accept();
        });
    }
    static void pump(const std::shared_ptr<Pair>& pair, tcp::socket& from, tcp::socket& to,
                     std::array<char, 8192>& buffer) {
        from.async_read_some(net::buffer(buffer), [pair, &from, &to, &buffer](
                                                      boost::system::error_code ec, std::size_t n) {
            if (ec) return pair->close();
            net::async_write(
                to, net::buffer(buffer.data(), n),
                [pair, &from, &to, &buffer](boost::system::error_code ec, std::size_t) {
                    if (ec) return pair->close();
                    pump(pair, from, to, buffer);
                });
        });
    }

    unsigned short target_;
    net::io_context io_;
    tcp::acceptor acceptor_{io_, {net::ip::address_v4::loopback(), 0}};
    std::vector<std::shared_ptr<Pair>> pairs_;  // the proxy's thread only
    std::thread thread_;
};

// The turns the store holds of its one game.
std::vector<std::string> storedTurns(const std::filesystem::path& database) {
    std::string error;
    const auto store = SqliteStore::open(database.string(), error);
    EXPECT_TRUE(store) << error;
    const std::vector<GameRecord> games = store ? store->loadAll() : std::vector<GameRecord>{};
    EXPECT_EQ(games.size(), 1u);
    return games.empty() ? std::vector<std::string>{} : games[0].turns;
}

std::vector<std::string> shownTurns(const FriendMatch& device) {
    std::vector<std::string> shown;
    for (const NotatedTurn& turn : device.game()->view().played)
        shown.push_back(writeTurn(turn));
    return shown;
}

TEST(ServerFault, AServerKilledMidGameAndStartedAgainLosesNoTurnAndBothDevicesComeBack) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ninemen-fault-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path database = folder / "games.sqlite";
    const ServerAddress address{"127.0.0.1", testing::freePort()};
    testing::ServerProcess server(database, address.port);

    FriendMatch white(RemoteGame::creating(protocol::SideChoice::EITHER),
                      std::make_unique<WebSocketLink>(address));
    const std::string code = testing::awaitSeat(white, std::chrono::seconds(20));
    ASSERT_FALSE(code.empty());
    FriendMatch black(RemoteGame::joining(code), std::make_unique<WebSocketLink>(address));

    testing::FriendPlay play;
    play.resignAfter = 30;
    bool restarted = false;
    play.eachRound = [&](int turns) {
        if (turns == 12 && !restarted) {
            server.kill();
            server.start();
            restarted = true;
        }
    };
    ASSERT_TRUE(testing::playToTheEnd(white, black, play));
    ASSERT_TRUE(restarted);
    server.kill();

    EXPECT_EQ(shownTurns(black), storedTurns(database));
    // The marks of each device's review are its own; the turns are the same.
    EXPECT_EQ(white.game()->view().played, black.game()->view().played);
    ASSERT_TRUE(white.remote().ending());
    EXPECT_EQ(black.remote().ending(), white.remote().ending());
    std::filesystem::remove_all(folder);
}

TEST(ServerFault, ConnectionsCutOnTheWayComeBackAndTheGameGoesOn) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ninemen-cut-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path database = folder / "games.sqlite";
    const unsigned short serverPort = testing::freePort();
    testing::ServerProcess server(database, serverPort);
    CuttingProxy proxy(serverPort);
    const ServerAddress address{"127.0.0.1", proxy.port()};

    FriendMatch white(RemoteGame::creating(protocol::SideChoice::WHITE),
                      std::make_unique<WebSocketLink>(address));
    const std::string code = testing::awaitSeat(white, std::chrono::seconds(20));
    ASSERT_FALSE(code.empty());
    FriendMatch black(RemoteGame::joining(code), std::make_unique<WebSocketLink>(address));

    testing::FriendPlay play;
    play.resignAfter = 24;
    int cuts = 0;
    play.eachRound = [&](int turns) {
        // Twice, the second time soon after the devices have come back.
        if ((turns == 7 && cuts == 0) || (turns == 10 && cuts == 1)) {
            proxy.cut();
            ++cuts;
        }
    };
    ASSERT_TRUE(testing::playToTheEnd(white, black, play));
    EXPECT_EQ(cuts, 2);
    server.kill();
    EXPECT_EQ(shownTurns(white), storedTurns(database));
    EXPECT_EQ(shownTurns(black), storedTurns(database));
    // The marks of each device's review are its own; the turns are the same.
    EXPECT_EQ(white.game()->view().played, black.game()->view().played);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Tolvane
