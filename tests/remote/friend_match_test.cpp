// A whole game between two friends' matches through the server's lobby: every turn on both
// screens, a connection cut and given back midway, and at the end the same record on both
// devices and in the server's store.

#include <gtest/gtest.h>

#include "friend_play.h"
#include "lobby_hub.h"
#include "remote/friend_match.h"

namespace Tolvane {
namespace {

using testing::LobbyHub;

TEST(FriendMatch, AWholeGameIsTheSameOnBothDevicesAndInTheStoreThoughAConnectionWasCut) {
    LobbyHub hub;
    FriendMatch white(RemoteGame::creating(protocol::SideChoice::WHITE), hub.connect());
    const std::string code = testing::awaitSeat(white, std::chrono::seconds(10));
    ASSERT_FALSE(code.empty());
    EXPECT_NE(white.status().find(code), std::string::npos) << white.status();
    FriendMatch black(RemoteGame::joining(code), hub.connect());

    testing::FriendPlay play;
    // Black's connection drops before its turn 10, which it plays meanwhile, and comes back
    // some rounds later.
    int cutRounds = 0;
    play.eachRound = [&](int turns) {
        if (turns == 9 && cutRounds == 0) hub.cut(1);
        if (turns >= 9 && ++cutRounds == 50) hub.restore(1);
    };
    ASSERT_TRUE(testing::playToTheEnd(white, black, play));

    // An end by the rules is not stored: the turns stored give it again.
    const GameRecord stored = hub.stored(code);
    ASSERT_TRUE(white.remote().ending());
    EXPECT_EQ(black.remote().ending(), white.remote().ending());
    if (stored.ending) {
        EXPECT_EQ(stored.ending, white.remote().ending());
    }
    EXPECT_GE(stored.turns.size(), 12u);
    std::vector<std::string> shown;
    for (const Turn& turn : white.game()->view().played)
        shown.push_back(writeTurn(turn));
    EXPECT_EQ(shown, stored.turns);
    // The marks of each device's review are its own; the turns are the same.
    EXPECT_EQ(white.game()->view().played, black.game()->view().played);
    // Once it is over, each device's person has the judge's review of their turns.
    EXPECT_TRUE(white.game()->view().judging);
    EXPECT_TRUE(black.game()->view().judging);
    EXPECT_EQ(white.game()->view().winner, white.remote().ending()->winner);
    EXPECT_EQ(black.game()->view().winner, white.remote().ending()->winner);
}

}  // namespace
}  // namespace Tolvane
