// Points named by typing in a running match: each whole name acts as a click on its point, as
// the mouse's click would, and keys that name no point click nothing.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "match/game.h"
#include "match_support.h"
#include "rules/point_names.h"

namespace Tolvane {
namespace {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
using match_testing::expectUnchangedFor;
using match_testing::makeState;
using match_testing::Position;
using match_testing::waitUntil;

void type(Game& game, std::string_view keys) {
    for (const char key : keys)
        game.typeKey(key);
}

TEST(TypedNames, EveryPointsNamePlacesOnItsPoint) {
    for (int p = 0; p < POINT_COUNT; ++p) {
        const std::string name(pointName(p));
        SCOPED_TRACE(name);
        Game game(Game::HUMAN, Game::HUMAN, State(), Game::NO_PAUSE);
        type(game, name);
        const auto view = waitUntil(
            game, [](const MatchView& v) { return v.turns == 1; }, "White's placement");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->state.getBoardAt(p), WHITE);
        EXPECT_EQ(view->state.count(WHITE), 1);
        EXPECT_EQ(game.typingLine(), "");
    }
}

// Moving phase: White's step from a4 to a1 closes the bottom row, and Black's g7 stands in no
// mill.
const Position STEP_TO_MILL{"..B W.. ... W....B ... B.B .WW", Side::White, 18};

TEST(TypedNames, AStepAndItsRemovalAreTypedAsTheirClicks) {
    Game game(Game::HUMAN, Game::HUMAN, makeState(STEP_TO_MILL), Game::NO_PAUSE);
    // Each click waits for the one before it to show, as the mouse's would.
    type(game, "a4");
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.selected == pointFromName("a4"); }, "a4 selected"));
    type(game, "a1");
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.state.getRemoveOpponent(); }, "the mill"));
    type(game, "g7");
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.turns == 1; }, "White's whole turn");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->state.getBoardAt(pointFromName("a1")), WHITE);
    EXPECT_EQ(view->state.getBoardAt(pointFromName("a4")), EMPTY);
    EXPECT_EQ(view->state.getBoardAt(pointFromName("g7")), EMPTY);
    EXPECT_EQ(view->state.getTurn(), Side::Black);
}

TEST(TypedNames, ANameThatIsNoPointOrAnUnfinishedOneChangesNothing) {
    Game game(Game::HUMAN, Game::HUMAN, State(), Game::NO_PAUSE);
    const MatchView before = game.view();
    const auto start = std::chrono::steady_clock::now();
    type(game, "d4");
    EXPECT_EQ(game.typingLine(), "d4 is no point");
    type(game, "a2");
    EXPECT_EQ(game.typingLine(), "a2 is no point");
    type(game, "g");
    EXPECT_EQ(game.typingLine(), "Point: g");
    type(game, "\x1b");
    EXPECT_EQ(game.typingLine(), "");
    type(game, "1");  // the letter dropped: no g1
    expectUnchangedFor(game, before,
                       match_testing::absenceWindow(std::chrono::steady_clock::now() - start, 1));
}

}  // namespace
}  // namespace Tolvane
