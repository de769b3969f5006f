// The position record and its rule queries: construction, the setters, mills and removals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/global.h"
#include "rules/state.h"
#include "test_support.h"

namespace Tolvane {
namespace {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
using testing_support::Arrangement;
using testing_support::makeState;

TEST(State, StartsAsANewGame) {
    const State state;
    for (int p = 0; p < POINT_COUNT; ++p)
        EXPECT_EQ(state.getBoardAt(p), EMPTY) << p;
    // pieceOf turns the side that getTurn returns into the piece constant stored on the board, so
    // one set of constants serves for both turn and pieces here.
    EXPECT_EQ(pieceOf(state.getTurn()), WHITE);
    EXPECT_EQ(pieceOf(state.getNextTurn()), BLACK);
    EXPECT_TRUE(state.isPlacingPhase());
    EXPECT_FALSE(state.isMovingPhase());
    EXPECT_FALSE(state.getRemoveOpponent());
    EXPECT_EQ(state.getPiecesPlaced(), 0);
    EXPECT_EQ(state.getWhiteCount(), 0);
    EXPECT_EQ(state.getBlackCount(), 0);
    EXPECT_EQ(state.count(EMPTY), 24);
    EXPECT_EQ(state.count(WHITE), 0);
}

TEST(State, TurnAlternatesBetweenTheSides) {
    State state;
    state.incTurn();
    EXPECT_EQ(pieceOf(state.getTurn()), BLACK);
    EXPECT_EQ(pieceOf(state.getNextTurn()), WHITE);
    state.incTurn();
    EXPECT_EQ(pieceOf(state.getTurn()), WHITE);
    EXPECT_EQ(pieceOf(state.getNextTurn()), BLACK);
}

TEST(State, EighteenthPlacementStartsTheMovingPhase) {
    State state;
    // The loop stops at 17, the last count that still belongs to placing, and checks the phase
    // after each call, so a switch that comes early is reported with the exact number of
    // placements.
    for (int i = 1; i <= 17; ++i) {
        state.incPiecesPlaced();
        EXPECT_EQ(state.getPiecesPlaced(), i);
        ASSERT_TRUE(state.isPlacingPhase()) << "after " << i << " placements";
    }
    state.incPiecesPlaced();
    EXPECT_EQ(state.getPiecesPlaced(), 18);
    EXPECT_TRUE(state.isMovingPhase());
    EXPECT_FALSE(state.isPlacingPhase());
    // The phase is a setting, not a counter: asking again keeps it moving.
    state.incPhase();
    EXPECT_TRUE(state.isMovingPhase());
    // Eighteen placements were counted without one incTurn, so White is still to move. Counting a
    // piece and passing the turn are separate steps, and a caller such as playMove has to do both.
    EXPECT_EQ(pieceOf(state.getTurn()), WHITE);
}

TEST(State, SettersWriteOnlyWhatTheyName) {
    const State before = makeState({.white = {0}, .black = {9}, .turn = BLACK, .placed = 2});
    State changed = before;
    changed.setBoard(5, BLACK);
    EXPECT_EQ(changed.getBoardAt(5), BLACK);
    // The board tally sees the piece from makeState on 9 and the new one on 5.
    EXPECT_EQ(changed.count(BLACK), 2);
    // The cached counts belong to decoding; setting pieces leaves them alone.
    EXPECT_EQ(changed.getBlackCount(), 0);
    // Emptying point 5 again must make the whole record equal to the snapshot, which shows that
    // setBoard left no trace in anything the comparison covers.
    changed.setBoard(5, EMPTY);
    EXPECT_EQ(changed, before);

    changed.setRemoveOpponent(true);
    EXPECT_TRUE(changed.getRemoveOpponent());
    EXPECT_EQ(pieceOf(changed.getTurn()), BLACK);
    // The pending removal must not show in getBoardState, although it is set at this moment.
    EXPECT_EQ(changed.getBoardState(), before.getBoardState());
    changed.setRemoveOpponent(false);
    EXPECT_EQ(changed, before);
}

TEST(State, CopiesAreIndependent) {
    State original = makeState({.white = {0, 1}, .black = {3}, .turn = BLACK, .placed = 3});
    State copy = original;
    // Each of the three changes to the copy has its own check on the original: point 0 stays
    // White, the turn stays Black and the count stays 3 while the copy goes to 4.
    copy.setBoard(0, EMPTY);
    copy.incTurn();
    copy.incPiecesPlaced();
    EXPECT_EQ(original.getBoardAt(0), WHITE);
    EXPECT_EQ(pieceOf(original.getTurn()), BLACK);
    EXPECT_EQ(original.getPiecesPlaced(), 3);
    EXPECT_NE(copy, original);
}

TEST(State, ResetStartsAgainButKeepsTheDecodedCounts) {
    State state;
    state.deserialize(1906300124651);  // White on 0 and 4, Black on 9, Black to move
    ASSERT_EQ(state.getWhiteCount(), 2);
    ASSERT_EQ(state.getBlackCount(), 1);
    state.setRemoveOpponent(true);
    // With Black already to move and a removal pending, eighteen placements also bring on the
    // moving phase, so reset has a changed value to undo in each of these fields.
    for (int i = 0; i < 18; ++i)
        state.incPiecesPlaced();

    state.reset();
    EXPECT_EQ(state.count(EMPTY), 24);
    EXPECT_EQ(pieceOf(state.getTurn()), WHITE);
    EXPECT_TRUE(state.isPlacingPhase());
    EXPECT_FALSE(state.getRemoveOpponent());
    EXPECT_EQ(state.getPiecesPlaced(), 0);
    // The board is empty by now, yet the decoded 2 and 1 remain. After a reset only count
    // describes the pieces on the board.
    EXPECT_EQ(state.getWhiteCount(), 2);
    EXPECT_EQ(state.getBlackCount(), 1);
}

TEST(State, CountTalliesTheBoard) {
    const State state = makeState({.white = {0, 1, 2, 23}, .black = {5, 6}, .turn = WHITE});
    EXPECT_EQ(state.count(WHITE), 4);
    EXPECT_EQ(state.count(BLACK), 2);
    EXPECT_EQ(state.count(EMPTY), 18);
}

struct MillCase {
    std::string name;
    Arrangement setup;
    int point;
    bool mill;
};

// checkMill takes a point but no colour, so the turn decides whose line counts: White on 0, 1 and
// 2 gives true at 1 with White to move and false with Black. playMove therefore asks before it
// calls incTurn.
TEST(State, CheckMillAsksAboutTheSideToMoveOnly) {
    const std::vector<MillCase> cases{
        {"row mill through its middle", {.white = {0, 1, 2}, .turn = WHITE}, 1, true},
        {"row mill through its end", {.white = {0, 1, 2}, .turn = WHITE}, 2, true},
        {"the other side's mill", {.white = {0, 1, 2}, .turn = BLACK}, 1, false},
        {"column mill", {.black = {5, 13, 20}, .turn = BLACK}, 13, true},
        {"second mill through the point", {.white = {3, 10, 18, 9}, .turn = WHITE}, 10, true},
        {"point outside the mill", {.white = {0, 1, 2, 9}, .turn = WHITE}, 9, false},
        {"two in a row only", {.white = {0, 1}, .turn = WHITE}, 1, false},
        {"line of mixed colours", {.white = {0, 2}, .black = {1}, .turn = WHITE}, 0, false},
        {"three on a bend, no line", {.white = {0, 1, 9}, .turn = WHITE}, 0, false},
        {"no line wraps across the cross", {.white = {1, 4, 7, 16}, .turn = WHITE}, 16, false},
        {"cross line 1-4-7", {.white = {1, 4, 7}, .turn = WHITE}, 7, true},
    };
    for (const MillCase& c : cases) {
        SCOPED_TRACE(c.name);
        State state = makeState(c.setup);
        const State before = state;
        EXPECT_EQ(state.checkMill(c.point), c.mill);
        EXPECT_EQ(state, before);
    }
}

// The expected points are listed in ascending order, because the vectors are compared element by
// element.
struct RemovableCase {
    std::string name;
    Arrangement setup;
    std::vector<int> removable;
};

TEST(State, RemovablePiecesSpareMillsWhileOthersRemain) {
    const std::vector<RemovableCase> cases{
        {"mill and a loose piece", {.black = {3, 4, 5, 9}, .turn = WHITE}, {9}},
        {"every piece in a mill", {.black = {3, 4, 5}, .turn = WHITE}, {3, 4, 5}},
        {"two mills sharing a piece", {.black = {0, 1, 2, 9, 21}, .turn = WHITE}, {0, 1, 2, 9, 21}},
        {"no opposing piece", {.white = {0, 1, 2}, .turn = WHITE}, {}},
        {"loose pieces ascending",
         {.white = {0}, .black = {22, 3, 14}, .turn = WHITE},
         {3, 14, 22}},
        {"White's pieces when Black moves",
         {.white = {0, 1, 2, 7}, .black = {5}, .turn = BLACK},
         {7}},
        {"own mill does not protect the other side",
         {.white = {0, 1, 2}, .black = {9}, .turn = WHITE},
         {9}},
        {"two of a line are no mill", {.black = {3, 4, 21}, .turn = WHITE}, {3, 4, 21}},
    };
    for (const RemovableCase& c : cases) {
        SCOPED_TRACE(c.name);
        State state = makeState(c.setup);
        const State before = state;
        EXPECT_EQ(state.getRemovable(), c.removable);
        EXPECT_EQ(state, before);
        // The query concerns the mills of the side not to move, while checkMill answers for the
        // side to move. The turn must come out as it went in, since playMove passes it on with
        // incTurn right after the removal.
        EXPECT_EQ(pieceOf(state.getTurn()), c.setup.turn);
    }
}

}  // namespace
}  // namespace Tolvane
