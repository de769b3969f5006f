// The motion of a turn on screen, worked out from the clock: when each part starts and ends,
// where the piece is on its way, and what ends it early.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "rules/global.h"
#include "ui/motion.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;
using Time = Motion::Clock::time_point;

const Time T0 = Motion::Clock::now();

// The parts of a frame a test looks at, -1 for a part not under way.
struct Seen {
    double arrival;
    double removal;
};

Seen seen(const Motion& motion, Motion::Clock::duration after) {
    const MotionFrame frame = motion.at(T0 + after);
    return {frame.arriving() ? frame.arrival : -1, frame.removing() ? frame.removal : -1};
}

TEST(Motion, EachKindOfChangeMovesForItsOwnTime) {
    struct Case {
        std::string name;
        BoardChange change;
        Motion::Clock::duration arrival;  // how long the piece takes to arrive
    };
    const std::vector<Case> cases{
        {"a placement grows", {1, WHITE, -1, 4, -1, true}, PLACEMENT_GROWTH},
        {"the computer's placement grows as fast", {1, BLACK, -1, 4, -1, false}, PLACEMENT_GROWTH},
        {"a person's own step", {1, WHITE, 3, 4, -1, true}, PERSON_SLIDE},
        {"the computer's step, slower", {1, BLACK, 3, 4, -1, false}, COMPUTER_SLIDE},
        {"the computer's flight", {1, BLACK, 0, 23, -1, false}, COMPUTER_SLIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Motion motion;
        motion.follow(c.change, T0);
        const MotionFrame start = motion.at(T0);
        EXPECT_TRUE(start.arriving());
        EXPECT_EQ(start.side, pieceOf(c.change.side));
        EXPECT_EQ(start.from, c.change.from);
        EXPECT_EQ(start.to, c.change.to);
        EXPECT_DOUBLE_EQ(start.arrival, 0);
        // Eased in and out: slow at first, halfway at half the time, there at the end.
        EXPECT_LT(seen(motion, c.arrival / 4).arrival, 0.25);
        EXPECT_NEAR(seen(motion, c.arrival / 2).arrival, 0.5, 1e-6);
        EXPECT_GT(seen(motion, c.arrival * 3 / 4).arrival, 0.75);
        EXPECT_TRUE(motion.moving(T0 + c.arrival - 1ms));
        EXPECT_FALSE(motion.moving(T0 + c.arrival));
        EXPECT_FALSE(motion.at(T0 + c.arrival).arriving());
        EXPECT_FALSE(start.removing()) << "nothing is removed";
    }
}

TEST(Motion, ARemovalFollowsTheArrivalOfThePieceThatClosedTheMill) {
    // Seen whole: the computer's step and its removal in one change.
    Motion whole;
    whole.follow({1, WHITE, 14, 2, 21, false}, T0);
    EXPECT_DOUBLE_EQ(seen(whole, 0ms).removal, 0) << "the removed piece stays whole meanwhile";
    EXPECT_DOUBLE_EQ(seen(whole, COMPUTER_SLIDE - 1ms).removal, 0);
    EXPECT_EQ(whole.at(T0).removedSide, pieceOf(BLACK));
    EXPECT_EQ(whole.at(T0).removed, 21);
    EXPECT_NEAR(seen(whole, COMPUTER_SLIDE + REMOVAL_SHRINK / 2).removal, 0.5, 1e-6);
    EXPECT_EQ(seen(whole, COMPUTER_SLIDE + REMOVAL_SHRINK / 2).arrival, -1) << "arrived";
    EXPECT_TRUE(whole.moving(T0 + COMPUTER_SLIDE + REMOVAL_SHRINK - 1ms));
    EXPECT_FALSE(whole.moving(T0 + COMPUTER_SLIDE + REMOVAL_SHRINK));

    // A person's removal, clicked after the step was shown: the step is not shown again.
    Motion later;
    later.follow({1, BLACK, 14, 2, -1, true}, T0);
    later.follow({2, BLACK, 14, 2, 21, true}, T0 + 1s);
    EXPECT_EQ(seen(later, 1s).arrival, -1);
    EXPECT_DOUBLE_EQ(seen(later, 1s).removal, 0);
    EXPECT_NEAR(seen(later, 1s + REMOVAL_SHRINK / 2).removal, 0.5, 1e-6);
    EXPECT_EQ(later.at(T0 + 1s).removedSide, pieceOf(WHITE));

    // Clicked while the step is still on its way: the removal waits for its arrival.
    Motion quick;
    quick.follow({1, BLACK, 14, 2, -1, true}, T0);
    quick.follow({2, BLACK, 14, 2, 21, true}, T0 + PERSON_SLIDE / 2);
    EXPECT_NEAR(seen(quick, PERSON_SLIDE / 2).arrival, 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(seen(quick, PERSON_SLIDE).removal, 0);
    EXPECT_NEAR(seen(quick, PERSON_SLIDE + REMOVAL_SHRINK / 2).removal, 0.5, 1e-6);
}

TEST(Motion, ANewChangeOrTheEndCutsTheMotionShort) {
    struct Case {
        std::string name;
        BoardChange next;  // followed 50 ms into the computer's step 3 to 4
        bool arriving;
        int to;
    };
    const std::vector<Case> cases{
        {"the person's reply starts its own", {2, WHITE, -1, 9, -1, true}, true, 9},
        {"a take-back: nothing moves into the restored position", {2}, false, -1},
        {"the same change again changes nothing", {1, BLACK, 3, 4, -1, false}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Motion motion;
        motion.follow({1, BLACK, 3, 4, -1, false}, T0);
        motion.follow(c.next, T0 + 50ms);
        const MotionFrame frame = motion.at(T0 + 60ms);
        EXPECT_EQ(frame.arriving(), c.arriving);
        EXPECT_EQ(frame.to, c.to);
    }

    // Jumping to the end: nothing moves afterwards, and a removal that extends the change
    // starts when it comes.
    Motion motion;
    motion.follow({1, BLACK, 14, 2, -1, true}, T0);
    motion.finish();
    EXPECT_FALSE(motion.moving(T0));
    EXPECT_FALSE(motion.at(T0).arriving());
    motion.follow({2, BLACK, 14, 2, 21, true}, T0 + 10ms);
    EXPECT_EQ(seen(motion, 10ms).arrival, -1);
    EXPECT_DOUBLE_EQ(seen(motion, 10ms).removal, 0);
}

TEST(Motion, NothingMovesBeforeTheFirstChange) {
    Motion motion;
    motion.follow({}, T0);
    EXPECT_FALSE(motion.moving(T0));
    EXPECT_FALSE(motion.at(T0).arriving());
    EXPECT_FALSE(motion.at(T0).removing());
}

}  // namespace
}  // namespace Tolvane
