// A whole game between two friends' matches through the server's lobby: every turn on both
// screens, a connection cut and given back midway, and at the end the same record on both
// devices and in the server's store.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "friend_play.h"
#include "lobby_hub.h"
#include "protocol/clock.h"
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

// Polls both devices at `now` until `done` holds; false when it never did.
template <typename Done>
bool pollUntil(FriendMatch& a, FriendMatch& b, FriendMatch::Clock::time_point now, Done done) {
    for (int round = 0; round < 2000 && !done(); ++round) {
        a.poll(now);
        b.poll(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Each device's clocks count down from what the server last said, on the side whose clock
// runs, never below nothing, and stop where they stood at the end; no clock runs before White's
// first turn, and a game without a clock shows none.
TEST(FriendMatchClocks, TickOnTheRunningSideFromTheServersFiguresAndStopAtTheEnd) {
    using namespace std::chrono_literals;
    using Clocks = FriendMatch::Clocks;
    LobbyHub hub;
    const protocol::ClockSetting threeTwo = protocol::readClock("3+2").clock.value();
    FriendMatch white(RemoteGame::creating(protocol::SideChoice::WHITE, threeTwo, "Ann"),
                      hub.connect());
    const std::string code = testing::awaitSeat(white, 10s);
    ASSERT_FALSE(code.empty());
    FriendMatch black(RemoteGame::joining(code, "Bea"), hub.connect());
    const auto start = FriendMatch::Clock::now();
    ASSERT_TRUE(pollUntil(white, black, start, [&] { return white.game() && black.game(); }));
    EXPECT_EQ(white.clocks(start + 5s), (Clocks{180'000, 180'000, std::nullopt}));

    white.game()->playWholeTurn({-1, 3, -1});
    const auto played = start + 1s;
    ASSERT_TRUE(pollUntil(white, black, played, [&] {
        return black.remote().stored().size() == 1 && white.remote().stored().size() == 1;
    }));
    EXPECT_EQ(black.clocks(played + 1500ms), (Clocks{182'000, 178'500, Side::Black}));
    EXPECT_EQ(white.clocks(played + 200s), (Clocks{182'000, 0, Side::Black}));

    black.resign();
    const auto ended = played + 4s;
    ASSERT_TRUE(pollUntil(white, black, ended,
                          [&] { return white.remote().over() && black.remote().over(); }));
    const std::optional<Clocks> final = white.clocks(ended);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->running, std::nullopt);
    EXPECT_EQ(white.clocks(ended + 1min), final);

    FriendMatch untimed(RemoteGame::creating(protocol::SideChoice::WHITE), hub.connect());
    ASSERT_FALSE(testing::awaitSeat(untimed, 10s).empty());
    EXPECT_EQ(untimed.clocks(), std::nullopt);
}

// Two players paired on the same clock by the server; the one who stops playing loses on time
// when the server's timer says so, and both devices are told it in words, their clocks stopped.
TEST(FriendMatchClocks, APairedPlayerWhoStopsPlayingLosesOnTimeToldToBoth) {
    using namespace std::chrono_literals;
    LobbyHub hub;
    const protocol::ClockSetting oneZero = protocol::readClock("1+0").clock.value();
    FriendMatch ann(RemoteGame::pairing(oneZero, "Ann"), hub.connect());
    FriendMatch bea(RemoteGame::pairing(oneZero, "Bea"), hub.connect());
    const auto start = FriendMatch::Clock::now();
    ASSERT_TRUE(pollUntil(ann, bea, start, [&] { return ann.game() && bea.game(); }));
    ASSERT_NE(ann.side(), bea.side());
    FriendMatch& white = ann.side() == Side::White ? ann : bea;
    FriendMatch& black = ann.side() == Side::White ? bea : ann;
    const std::string whiteName = &white == &ann ? "Ann" : "Bea";
    const std::string blackName = &white == &ann ? "Bea" : "Ann";
    for (const FriendMatch* device : {&white, &black}) {
        EXPECT_EQ(device->remote().table().whiteName, whiteName);
        EXPECT_EQ(device->remote().table().blackName, blackName);
        EXPECT_EQ(device->remote().table().clock, oneZero);
    }

    // Each plays a first turn (one not made in time aborts the game); then White stops.
    white.game()->playWholeTurn({-1, 3, -1});
    ASSERT_TRUE(pollUntil(white, black, start, [&] {
        return black.remote().stored().size() == 1 && black.game()->view().played.size() == 1;
    }));
    black.game()->playWholeTurn({-1, 4, -1});
    ASSERT_TRUE(
        pollUntil(white, black, start, [&] { return white.remote().stored().size() == 2; }));
    hub.passTime(59s);
    white.poll(start);  // the hub has delivered whatever the timer decided
    black.poll(start);
    EXPECT_FALSE(white.over() || black.over()) << "a second is left";
    hub.passTime(1s);
    ASSERT_TRUE(pollUntil(white, black, start, [&] { return white.over() && black.over(); }));
    for (FriendMatch* device : {&white, &black}) {
        SCOPED_TRACE(device == &white ? "White's device" : "Black's device");
        ASSERT_TRUE(device->remote().ending());
        EXPECT_EQ(device->remote().ending()->reason, protocol::EndReason::TIME);
        EXPECT_EQ(device->remote().ending()->winner, Side::Black);
        EXPECT_NE(device->status().find("Black wins: White's time ran out"), std::string::npos)
            << device->status();
        const std::optional<FriendMatch::Clocks> clocks = device->clocks(start + 10min);
        ASSERT_TRUE(clocks);
        EXPECT_EQ(clocks->running, std::nullopt);
    }
}

}  // namespace
}  // namespace Tolvane
