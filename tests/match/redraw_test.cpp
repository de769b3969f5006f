// Which clicks ask for a redraw. Only the match screen clears the flag, and it draws while doing
// so, so these tests need a window (a display) to draw into.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "match/game.h"
#include "match_support.h"
#include "ui/gl.h"

namespace Tolvane {
namespace {

constexpr Side WHITE = Side::White;
using match_testing::describe;
using match_testing::makeState;
using match_testing::Marks;
using match_testing::marksOf;
using match_testing::Position;

constexpr int NO_POINT = -1;

// A window of the program's size with its drawing context current on this thread, opened once.
// It stays open to the end of the process: closing it unloads the GL driver, whose remaining
// allocations could then no longer be told apart from the program's.
bool openWindow() {
    static const bool opened = [] {
        if (std::getenv("DISPLAY") == nullptr) return false;
#ifndef _WIN32  // the Windows build has neither ThreadSanitizer nor setenv
        // Mesa's software rasteriser would otherwise draw on threads of its own, whose
        // internal locking ThreadSanitizer cannot follow; the frames here are tiny anyway.
        setenv("LP_NUM_THREADS", "0", 1);
#endif
        int argc = 1;
        char name[] = "match_tests";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitWindowSize(Global::SCREEN_WIDTH, Global::SCREEN_HEIGHT);
        glutCreateWindow("match_tests");
        return true;
    }();
    return opened;
}

struct RedrawCase {
    std::string name;
    std::vector<int> before;  // clicks played before the frame is drawn
    int click;
    bool redraw;
    Marks marks;
};

// Moving phase, White to move: White's 14 may step to 2 and close the top row.
const Position MOVE_TO_MILL{"WW. ... ..W B...BW ... ..B .B.", WHITE, 18};

TEST(MatchRedraw, ClicksThatAskForAFrame) {
    if (!openWindow()) GTEST_SKIP() << "no display";
    const std::vector<RedrawCase> cases = {
        {"a click on no point clears the marks and asks for no frame", {14}, NO_POINT, false, {}},
        {"a click on no point during a removal asks for no frame", {14, 2}, NO_POINT, false, {}},
        {"selecting a piece asks for a frame", {}, 14, true, {14, -1, -1}},
        {"a refused removal asks for a frame", {14, 2}, 2, true, {2, 14, -1}},
        {"a refused step asks for a frame", {14}, 5, true, {5, 14, -1}},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides human and no mouse input: the clicks below are the only ones played.
        Game game(Game::HUMAN, Game::HUMAN, makeState(MOVE_TO_MILL));
        for (int click : c.before)
            game.playTurn(click);
        // Drawn at rest: a frame of a step still moving would ask for the next itself.
        const auto now = std::chrono::steady_clock::now();
        game.display(now);
        game.display(now + std::chrono::seconds(10));
        const MatchView drawn = game.view();
        ASSERT_FALSE(drawn.needsRedraw) << "the frame did not clear the flag";
        game.playTurn(c.click);
        const MatchView after = game.view();
        EXPECT_EQ(after.needsRedraw, c.redraw);
        EXPECT_EQ(describe(marksOf(after)), describe(c.marks));
        EXPECT_EQ(describe(after.state), describe(drawn.state)) << "no click here moves a piece";
    }
}

}  // namespace
}  // namespace Tolvane
