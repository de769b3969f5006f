// What the page shows beside the board of a game between people, read from a match fed the
// server's messages by hand at times the test chooses: the names, each side's clock as the
// server last said it less the time since on the one that runs, tenths below ten seconds, the
// clocks stopped at the end, and the result with its reason.

#include "app/friend_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "protocol/seat_token.h"
#include "protocol/server_message.h"
#include "remote/friend_match.h"
#include "remote/remote_game.h"
#include "scripted_link.h"

namespace Tolvane {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using protocol::ServerKind;
using protocol::ServerMessage;
using std::chrono::milliseconds;

class FriendTableTest : public testing::ScriptedServerTest {
protected:
    // White's seat in a game of Ann and Ben on `clock`, both seats taken, one turn played, at
    // START; White to move with `whiteMs` left.
    void seat(const char* clock, std::int64_t whiteMs, std::int64_t blackMs) {
        connect(RemoteGame::seeking(protocol::SideChoice::WHITE, {}, "Ann"), Side::White, START);
        ServerMessage game{.kind = ServerKind::GAME, .code = CODE};
        game.turns = {"d2", "d6"};
        game.started = game.whitePresent = game.blackPresent = true;
        game.whiteName = "Ann";
        game.blackName = "Ben";
        game.clock = *protocol::readClock(clock).clock;
        game.whiteMs = whiteMs;
        game.blackMs = blackMs;
        if (game.clock.kind != protocol::ClockKind::NONE) game.running = Side::White;
        tell(game, START);
    }
    json read(Clock::time_point at) { return json::parse(friendTable(match_.get(), at)); }

    const Clock::time_point START = Clock::time_point{} + std::chrono::hours(1);
};

TEST_F(FriendTableTest, WithoutAGameBetweenPeopleNothingShows) {
    EXPECT_EQ(json::parse(friendTable(nullptr, Clock::now())), json({{"shown", false}}));
}

TEST_F(FriendTableTest, TheClockThatRunsFallsAndShowsTenthsBelowTenSeconds) {
    struct Case {
        const char* name;
        int after;  // milliseconds since the server's figures
        const char* white;
    };
    const Case cases[] = {
        {"as the server said", 0, "0:12"},
        {"still above ten seconds", 1999, "0:10"},
        {"tenths below ten seconds", 2001, "0:09.9"},
        {"tenths falling", 2350, "0:09.6"},
        {"run out, never below nothing", 20000, "0:00.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seat("3+2", 12000, 95000);
        const json table = read(START + milliseconds(c.after));
        EXPECT_EQ(table["white"], c.white);
        EXPECT_EQ(table["black"], "1:35");  // Black's clock stands still
        EXPECT_EQ(table["running"], "white");
        EXPECT_EQ(table["clock"], "3+2");
        EXPECT_EQ(table["whiteName"], "Ann");
        EXPECT_EQ(table["blackName"], "Ben");
        EXPECT_EQ(table["result"], "");
    }
}

TEST_F(FriendTableTest, TheEndStopsTheClocksAndGivesTheResultAndItsReason) {
    seat("3+2", 60000, 60000);
    ServerMessage result{.kind = ServerKind::RESULT, .code = CODE};
    result.ending = protocol::Ending{Side::Black, protocol::EndReason::RESIGNED};
    tell(result, START + milliseconds(5000));
    const json table = read(START + milliseconds(30000));
    EXPECT_EQ(table["white"], "0:55");  // as it stood at the end
    EXPECT_EQ(table["running"], "");
    EXPECT_EQ(table["result"], "0-1");
    EXPECT_EQ(table["reason"], "resigned");
    EXPECT_EQ(table["code"], CODE);
}

TEST_F(FriendTableTest, AGameWithoutAClockShowsNoTimes) {
    seat("none", 0, 0);
    const json table = read(START + milliseconds(5000));
    EXPECT_EQ(table["clock"], "");
    EXPECT_EQ(table["white"], "");
    EXPECT_EQ(table["black"], "");
    EXPECT_EQ(table["running"], "");
    EXPECT_EQ(table["whiteName"], "Ann");  // the names all the same
}

}  // namespace
}  // namespace Tolvane
