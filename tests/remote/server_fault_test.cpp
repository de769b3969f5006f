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
    for (const Turn& turn : device.game()->view().played)
        shown.push_back(writeTurn(turn));
    return shown;
}

// A server process on a database in a folder of the test's own (the server makes it), and two
// devices that play
// through `address` once connect() has made them: White creates, Black joins by the code.
class ServerFault : public ::testing::Test {
protected:
    void TearDown() override {
        server_.kill();
        std::filesystem::remove_all(folder_);
    }

    void connect(const ServerAddress& address) {
        white_ = std::make_unique<FriendMatch>(RemoteGame::creating(protocol::SideChoice::WHITE),
                                               std::make_unique<WebSocketLink>(address));
        const std::string code = testing::awaitSeat(*white_, std::chrono::seconds(20));
        ASSERT_FALSE(code.empty());
        black_ = std::make_unique<FriendMatch>(RemoteGame::joining(code),
                                               std::make_unique<WebSocketLink>(address));
    }
    // Once the game is over and the server gone: the store holds what both devices show.
    void expectTheSameGameEverywhere() {
        const std::vector<std::string> stored = storedTurns(database_);
        EXPECT_EQ(shownTurns(*white_), stored);
        EXPECT_EQ(shownTurns(*black_), stored);
        ASSERT_TRUE(white_->remote().ending());
        EXPECT_EQ(black_->remote().ending(), white_->remote().ending());
    }

    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ninemen-fault-" + std::to_string(getpid()));
    const std::filesystem::path database_ = folder_ / "games.sqlite";
    const unsigned short serverPort_ = testing::freePort();
    testing::ServerProcess server_{database_, serverPort_};
    std::unique_ptr<FriendMatch> white_;
    std::unique_ptr<FriendMatch> black_;
};

TEST_F(ServerFault, AServerKilledMidGameAndStartedAgainLosesNoTurnAndBothDevicesComeBack) {
    ASSERT_NO_FATAL_FAILURE(connect({"127.0.0.1", serverPort_}));
    testing::FriendPlay play;
    play.resignAfter = 30;
    bool restarted = false;
    play.eachRound = [&](int turns) {
        if (turns == 12 && !restarted) {
            server_.kill();
            server_.start();
            restarted = true;
        }
    };
    ASSERT_TRUE(testing::playToTheEnd(*white_, *black_, play));
    EXPECT_TRUE(restarted);
    server_.kill();
    expectTheSameGameEverywhere();
}

TEST_F(ServerFault, ConnectionsCutOnTheWayComeBackAndTheGameGoesOn) {
    CuttingProxy proxy(serverPort_);
    ASSERT_NO_FATAL_FAILURE(connect({"127.0.0.1", proxy.port()}));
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
    ASSERT_TRUE(testing::playToTheEnd(*white_, *black_, play));
    EXPECT_EQ(cuts, 2);
    server_.kill();
    expectTheSameGameEverywhere();
}

}  // namespace
}  // namespace Tolvane
