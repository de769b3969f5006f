// Two friends' matches through a real ninemen-server over 127.0.0.1, which is killed with SIGKILL
// midway and started again on the same database: both devices connect again by themselves, and
// the game goes on from where it stood, with no turn lost or played twice.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "friend_play.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "server/sqlite_store.h"
#include "server_process.h"

namespace Tolvane {
namespace {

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
    ASSERT_TRUE(white.remote().ending());
    EXPECT_EQ(black.remote().ending(), white.remote().ending());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Tolvane
