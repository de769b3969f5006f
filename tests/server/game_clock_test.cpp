// The games' clocks by the rule: a side's time runs from its opponent's stored turn to its own,
// the increment comes after each turn, each turn of a daily game has its own days, a first turn
// has its limit, time out loses, and time the server was down is charged to nobody.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "server/game_clock.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
using protocol::ClockKind;
using protocol::ClockSetting;
using protocol::EndReason;

constexpr Instant AT(std::int64_t ms) {
    return Instant(Millis(ms));
}

// What happens to a clock, in order.
struct Event {
    // Tells which of the fields below count. The helpers leave the others at their defaults, so a
    // BEGIN carries Side::White without meaning anything by it.
    enum { BEGIN, TURN, RESUME, STOP } what;
    std::int64_t at;                    // ms
    Side side = Side::White;            // turn: the mover; resume: the side to move
    std::int64_t white = 0, black = 0;  // resume: each side's time, ms
    int turns = 0;                      // resume
};

Event begin(std::int64_t at) {
    return {Event::BEGIN, at};
}
Event turn(Side side, std::int64_t at) {
    return {Event::TURN, at, side};
}
// Takes the times before the side, while Event holds the side first, so the braces reorder the
// arguments. Both times are plain integers: swapped, they would still compile.
Event resume(std::int64_t at, std::int64_t white, std::int64_t black, Side toMove, int turns) {
    return {Event::RESUME, at, toMove, white, black, turns};
}
Event stop(std::int64_t at) {
    return {Event::STOP, at};
}

// All in milliseconds, so a row can be written as the sum it tests: 5 * MIN + 3 * S is 303,000.
constexpr std::int64_t S = 1000, MIN = 60 * S, HOUR = 60 * MIN, DAY = 24 * HOUR;
constexpr Side W = Side::White, B = Side::Black;
constexpr ClockSetting FIVE_THREE{.kind = ClockKind::INCREMENT, .minutes = 5, .increment = 3};
constexpr ClockSetting ONE_ZERO{.kind = ClockKind::INCREMENT, .minutes = 1, .increment = 0};
constexpr ClockSetting TWO_DAYS{.kind = ClockKind::DAILY, .days = 2};

// The deadline a case expects. An aborted game has no winner; when time runs out, the winner is
// the side whose clock was not running.
struct Due {
    std::int64_t at;
    EndReason reason;
    std::optional<Side> winner;
};

TEST(GameClock, EachSidesTimeByTheRule) {
    const struct {
        const char* name;
        ClockSetting setting;
        std::vector<Event> events;
        // When the times are read, apart from the events. It may lie past the deadline, as 10 *
        // MIN does for a deadline at 62 * S, since reading the clock ends nothing.
        std::int64_t query;  // ms
        std::int64_t white, black;
        std::optional<Side> running;
        // Follows from the events alone, not from the query. After turns at 1, 3 and 10 s with
        // 5+3, Black holds 300 - 2 + 3 = 301 s from 10 s on, so it is due at 311 s.
        std::optional<Due> due;
    } cases[] = {
        {"nothing runs before White's first turn",
         FIVE_THREE,
         {begin(0)},
         20 * S,
         5 * MIN,
         5 * MIN,
         std::nullopt,
         Due{30 * S, EndReason::ABORTED, std::nullopt}},
        {"Black's time runs from White's turn, with its own first-turn limit",
         FIVE_THREE,
         {begin(0), turn(W, 10 * S)},
         15 * S,
         5 * MIN + 3 * S,
         5 * MIN - 5 * S,
         B,
         Due{40 * S, EndReason::ABORTED, std::nullopt}},
        {"the increment after each turn",
         FIVE_THREE,
         {begin(0), turn(W, 1 * S), turn(B, 3 * S), turn(W, 10 * S)},
         12 * S,
         5 * MIN + 3 * S - 7 * S + 3 * S,
         5 * MIN - 2 * S + 3 * S - 2 * S,
         B,
         Due{10 * S + 5 * MIN + 1 * S, EndReason::TIME, W}},
        {"time out loses at the moment it runs out",
         ONE_ZERO,
         {begin(0), turn(W, 1 * S), turn(B, 2 * S)},
         2 * S + 60 * S,
         0,
         59 * S,
         W,
         Due{62 * S, EndReason::TIME, B}},
        {"time never shows below zero",
         ONE_ZERO,
         {begin(0), turn(W, 1 * S), turn(B, 2 * S)},
         10 * MIN,
         0,
         59 * S,
         W,
         Due{62 * S, EndReason::TIME, B}},
        {"a daily turn has its own days, whatever the last one took",
         TWO_DAYS,
         {begin(0), turn(W, 1 * HOUR), turn(B, 1 * HOUR + 47 * HOUR)},
         48 * HOUR + 30 * MIN,
         2 * DAY - 30 * MIN,
         2 * DAY,
         W,
         Due{48 * HOUR + 2 * DAY, EndReason::TIME, B}},
        {"a restart charges nothing of the time down",
         FIVE_THREE,
         {begin(0), turn(W, 1 * S), turn(B, 2 * S),
          resume(1000 * S, 5 * MIN + 3 * S, 5 * MIN + 2 * S, W, 2)},
         1010 * S,
         5 * MIN + 3 * S - 10 * S,
         5 * MIN + 2 * S,
         W,
         Due{1000 * S + 5 * MIN + 3 * S, EndReason::TIME, B}},
        {"a restart before Black's first turn gives it the limit again",
         FIVE_THREE,
         {begin(0), turn(W, 1 * S), resume(500 * S, 5 * MIN + 3 * S, 5 * MIN, B, 1)},
         510 * S,
         5 * MIN + 3 * S,
         5 * MIN - 10 * S,
         B,
         Due{530 * S, EndReason::ABORTED, std::nullopt}},
        {"the end stops the clock",
         FIVE_THREE,
         {begin(0), turn(W, 1 * S), turn(B, 2 * S), stop(12 * S)},
         100 * S,
         5 * MIN + 3 * S - 10 * S,
         5 * MIN + 2 * S,
         std::nullopt,
         std::nullopt},
        {"no clock, no time and no deadline",
         {},
         {begin(0), turn(W, 1 * S), turn(B, 2 * S)},
         100 * MIN,
         0,
         0,
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameClock clock(c.setting);
        for (const Event& e : c.events) {
            switch (e.what) {
                case Event::BEGIN:
                    clock.begin(AT(e.at));
                    break;
                case Event::TURN:
                    clock.turnStored(e.side, AT(e.at));
                    break;
                case Event::RESUME:
                    // The number of turns picks the kind of deadline: after one turn the 30 s
                    // limit starts afresh at the resume (500 s gives 530 s), after two the side's
                    // own time counts (1000 s + 303 s).
                    clock.resume(Millis(e.white), Millis(e.black), e.side, e.turns, AT(e.at));
                    break;
                case Event::STOP:
                    clock.stop(AT(e.at));
                    break;
            }
        }
        // Only the running side's value depends on the query: in the increment case Black, running
        // since 10 s, is 2 s down from 301 s at 12 s, while White keeps its 299 s.
        EXPECT_EQ(clock.remaining(W, AT(c.query)).count(), c.white);
        EXPECT_EQ(clock.remaining(B, AT(c.query)).count(), c.black);
        // Stays on the side whose time ran out, as passing the deadline does not stop the clock;
        // stop does.
        EXPECT_EQ(clock.running(), c.running);
        const std::optional<ClockDeadline> due = clock.deadline();
        // Fatal, because the comparisons below dereference both values. It leaves the whole test,
        // so the cases after a mismatch are not run.
        ASSERT_EQ(due.has_value(), c.due.has_value());
        if (!due) continue;
        EXPECT_EQ(due->at, AT(c.due->at));
        EXPECT_EQ(due->ending.reason, c.due->reason);
        EXPECT_EQ(due->ending.winner, c.due->winner);
    }
}

}  // namespace
}  // namespace Tolvane
