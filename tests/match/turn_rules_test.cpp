// The turn rules, one click at a time, from fixture positions.
//
// The clicks are handed to Game::playTurn directly, on a match in which both sides are human.
// That is race-free: the worker of the side to move sits in its wait for the click signal,
// which nothing posts here, and the other worker waits for its turn signal, so no worker ever
// calls playTurn or touches the state; playTurn and view() take the match's lock anyway. Going
// through mouse() instead would need a poll per click and could not show a click that changes
// nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/game.h"
#include "match_support.h"

namespace Tolvane {
namespace {

constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;
using match_testing::describe;
using match_testing::makeState;
using match_testing::Marks;
using match_testing::marksOf;
using match_testing::Position;

constexpr int NO_POINT = -1;

struct TurnCase {
    std::string name;
    Position start;
    std::vector<int> clicks;
    Position expected;
    Marks marks;
};

// White on 0 and 1, Black on 9 and 10: White's placement on 2 closes the top row.
const Position MILL_NEXT{"WW. ... ... BB.... ... ... ...", WHITE, 4};
// Black's 9, 10 and 11 stand in a mill; 23 does not.
const Position BLACK_PROTECTED{"WW. ... ... BBB... ... .WW ..B", WHITE, 8};
// Every Black piece stands in the mill 9, 10, 11.
const Position BLACK_ALL_IN_MILL{"WW. ... ... BBB... ... ..W ...", WHITE, 6};
// Black's ninth piece on 23 closes 21, 22, 23 with the 18th placement.
const Position LAST_PLACEMENT{"WWB WBW W.W WB.BW. WB. B.. BB.", BLACK, 17};
// Moving phase, four pieces each; White's 0 may step to 1, 23 is no neighbour of it.
const Position MOVING{"W.B .W. ... ...WB. ..W ..B B..", WHITE, 18};
// Moving phase, Black to move with three pieces against four.
const Position BLACK_FLIES{"W.B .W. ... ...WB. ..W ..B ...", BLACK, 18};
// Moving phase: White's step 14 to 2 closes the top row.
const Position MOVE_TO_MILL{"WW. ... ..W B...BW ... ..B .B.", WHITE, 18};

const std::vector<TurnCase> TURN_CASES = {
    {"placement on an empty point passes the turn",
     {"... ... ... ...... ... ... ...", WHITE, 0},
     {0},
     {"W.. ... ... ...... ... ... ...", BLACK, 1},
     {0, -1, -1}},
    {"placement closing a mill keeps the turn for a removal",
     MILL_NEXT,
     {2},
     {"WWW ... ... BB.... ... ... ...", WHITE, 5, true},
     {2, -1, -1}},
    {"pending removal ignores empty points and own pieces",
     MILL_NEXT,
     {2, 5, 0, 2},
     {"WWW ... ... BB.... ... ... ...", WHITE, 5, true},
     {2, -1, -1}},
    {"removal takes the piece, passes the turn and keeps the placement's mark",
     MILL_NEXT,
     {2, 9},
     {"WWW ... ... .B.... ... ... ...", BLACK, 5},
     {2, -1, 9}},
    {"placing on an occupied point only marks it",
     MILL_NEXT,
     {2, 9, 1},
     {"WWW ... ... .B.... ... ... ...", BLACK, 5},
     {1, -1, -1}},
    {"pieces in a mill are protected while another piece is outside mills",
     BLACK_PROTECTED,
     {2, 9, 10, 11, 23},
     {"WWW ... ... BBB... ... .WW ...", BLACK, 9},
     {2, -1, 23}},
    {"a piece in a mill is removable when all pieces stand in mills",
     BLACK_ALL_IN_MILL,
     {2, 10},
     {"WWW ... ... B.B... ... ..W ...", BLACK, 7},
     {2, -1, 10}},
    {"the 18th placement closing a mill leaves a removal pending in the moving phase",
     LAST_PLACEMENT,
     {23},
     {"WWB WBW W.W WB.BW. WB. B.. BBB", BLACK, 18, true},
     {23, -1, -1}},
    {"the removal after the 18th placement is still accepted",
     LAST_PLACEMENT,
     {23, 0},
     {".WB WBW W.W WB.BW. WB. B.. BBB", WHITE, 18},
     {23, -1, 0}},
    {"a step to a neighbour moves the piece and passes the turn",
     MOVING,
     {0, 1},
     {".WB .W. ... ...WB. ..W ..B B..", BLACK, 18},
     {1, 0, -1}},
    {"a step to a point that is no neighbour is refused and marked",
     MOVING,
     {0, 23},
     MOVING,
     {23, 0, -1}},
    {"after a refused step another empty point is marked alone",
     MOVING,
     {0, 23, 22},
     MOVING,
     {22, -1, -1}},
    {"three pieces fly to any empty point",
     BLACK_FLIES,
     {2, 21},
     {"W.. .W. ... ...WB. ..W ..B B..", WHITE, 18},
     {21, 2, -1}},
    {"an opposing piece then an empty neighbour moves nothing",
     MOVING,
     {2, 1},
     MOVING,
     {1, -1, -1}},
    {"a step closing a mill keeps the turn for a removal",
     MOVE_TO_MILL,
     {14, 2},
     {"WWW ... ..W B...B. ... ..B .B.", WHITE, 18, true},
     {2, 14, -1}},
    {"the removal after a step keeps the step's marks",
     MOVE_TO_MILL,
     {14, 2, 9},
     {"WWW ... ..W ....B. ... ..B .B.", BLACK, 18},
     {2, 14, 9}},
    {"a click on no point clears every mark",
     MOVE_TO_MILL,
     {14, 2, 9, NO_POINT},
     {"WWW ... ..W ....B. ... ..B .B.", BLACK, 18},
     {-1, -1, -1}},
    {"a click on no point clears the marks and keeps a pending removal",
     MOVE_TO_MILL,
     {14, 2, NO_POINT},
     {"WWW ... ..W B...B. ... ..B .B.", WHITE, 18, true},
     {-1, -1, -1}},
};

TEST(TurnRules, ClicksFromFixturePositions) {
    for (const TurnCase& c : TURN_CASES) {
        SCOPED_TRACE(c.name);
        Game game(Game::HUMAN, Game::HUMAN, makeState(c.start));
        for (int click : c.clicks)
            game.playTurn(click);
        const MatchView view = game.view();
        EXPECT_EQ(describe(view.state), describe(makeState(c.expected)));
        EXPECT_EQ(describe(marksOf(view)), describe(c.marks));
        EXPECT_FALSE(view.winner);
    }
}

// The change each click leaves for the screen to show as motion: a new number for every change
// of the board, a turn's removal added to the change of the piece that closed its mill.
TEST(TurnRules, TheLastChangeNamesWhatMovedAndWhatWasRemoved) {
    struct ChangeCase {
        std::string name;
        Position start;
        std::vector<int> clicks;
        BoardChange change;
    };
    const std::vector<ChangeCase> cases{
        {"a new match has changed nothing", MILL_NEXT, {}, {}},
        {"a placement", MILL_NEXT, {5}, {1, WHITE, -1, 5, -1, true}},
        {"the next turn's placement replaces it", MILL_NEXT, {5, 20}, {2, BLACK, -1, 20, -1, true}},
        {"a placement closing a mill, its removal to come", MILL_NEXT, {2}, {1, WHITE, -1, 2}},
        {"the removal extends the placement's change", MILL_NEXT, {2, 9}, {2, WHITE, -1, 2, 9}},
        {"a refused removal changes nothing", MILL_NEXT, {2, 0}, {1, WHITE, -1, 2}},
        {"a step", MOVING, {0, 1}, {1, WHITE, 0, 1}},
        {"selecting a piece changes nothing", MOVING, {0}, {}},
        {"a refused step changes nothing", MOVING, {0, 23}, {}},
        {"a flight", BLACK_FLIES, {2, 9}, {1, BLACK, 2, 9}},
        {"a step closing a mill and its removal", MOVE_TO_MILL, {14, 2, 9}, {2, WHITE, 14, 2, 9}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(Game::HUMAN, Game::HUMAN, makeState(c.start));
        for (int click : c.clicks)
            game.playTurn(click);
        const BoardChange got = game.view().lastChange;
        EXPECT_EQ(got.serial, c.change.serial);
        EXPECT_EQ(got.side, c.change.side);
        EXPECT_EQ(got.from, c.change.from);
        EXPECT_EQ(got.to, c.change.to);
        EXPECT_EQ(got.removed, c.change.removed);
        // Both sides are people here; the computer's turns are slower to follow.
        EXPECT_EQ(got.byPerson, c.change.serial > 0);
    }
}

TEST(TurnRules, NewMatchStartsEmptyWithWhiteToMove) {
    Game game(Game::HUMAN, Game::HUMAN);
    const MatchView view = game.view();
    EXPECT_EQ(describe(view.state), describe(makeState({"... ... ... ...... ... ... ...", WHITE})));
    EXPECT_EQ(describe(marksOf(view)), describe(Marks{}));
    EXPECT_FALSE(view.winner);
    EXPECT_TRUE(view.needsRedraw);
}

}  // namespace
}  // namespace Tolvane
