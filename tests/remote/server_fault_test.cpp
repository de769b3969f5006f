// Two friends' matches through a real ninemen-server over 127.0.0.1, which is killed with SIGKILL
// midway and started again on the same database: both devices connect again by themselves, and
// the game goes on from where it stood, with no turn lost or played twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <filesystem>
#include <string>
#include <vector>

#include "friend_play.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "server/sqlite_store.h"

extern char** environ;

namespace Tolvane {
namespace {

// A port that was free a moment ago, from the system.
unsigned short freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// The server program as a player runs it, in a process of its own.
class ServerProcess {
public:
    ServerProcess(std::filesystem::path database, unsigned short port)
        : database_(std::move(database)), port_(port) {
        start();
    }
    ~ServerProcess() { kill(); }
    void start() {
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        const std::string database = database_.string();
        const std::string site = (database_.parent_path() / "no-site").string();
        std::vector<const char*> argv{NINEMEN_SERVER,   "--listen", listen.c_str(), "--database",
                                      database.c_str(), "--site",   site.c_str(),   nullptr};
        ASSERT_EQ(posix_spawn(&pid_, NINEMEN_SERVER, nullptr, nullptr,
                              const_cast<char* const*>(argv.data()), environ),
                  0);
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    std::filesystem::path database_;
    unsigned short port_;
    pid_t pid_ = 0;
};

TEST(ServerFault, AServerKilledMidGameAndStartedAgainLosesNoTurnAndBothDevicesComeBack) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ninemen-fault-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path database = folder / "games.sqlite";
    const ServerAddress address{"127.0.0.1", freePort()};
    ServerProcess server(database, address.port);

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

    std::string error;
    const auto store = SqliteStore::open(database.string(), error);
    ASSERT_TRUE(store) << error;
    const std::vector<GameRecord> games = store->loadAll();
    ASSERT_EQ(games.size(), 1u);
    std::vector<std::string> shown;
    for (const NotatedTurn& turn : black.game()->view().played)
        shown.push_back(writeTurn(turn));
    EXPECT_EQ(shown, games[0].turns);
    EXPECT_EQ(white.game()->recordText(), black.game()->recordText());
    EXPECT_EQ(white.remote().ending(), games[0].ending);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Tolvane
