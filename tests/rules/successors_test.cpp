// Successor generation, the end-of-game test and move extraction on hand-picked positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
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
using testing_support::playMove;
using Codes = std::set<std::int64_t>;

// Checks successor generation against positions written out by hand. An Arrangement goes through
// makeState and codeOf to a canonical code, and sets of such codes are compared with what the
// State generates, either for the whole position or for one point. Move extraction runs the other
// way, from a code back to the points played, and some results are replayed with playMove to close
// the loop. Symmetric positions share a code, so expected sets can be smaller than the number of
// legal moves. The constant is the placement count that brings makeState into the moving phase.
constexpr int kMoving = 18;

// Canonical code of the position a turn leads to, built by hand rather than by the walk.
std::int64_t codeOf(const Arrangement& setup) {
    // Because the code is canonical, an expected position may be written in whichever orientation
    // reads best. Mirror images give the same number.
    return makeState(setup).getUniqueState();
}

TEST(Successors, NewGameHasOnePlacementPerClassOfPoints) {
    State state;
    const State before = state;
    // The symmetries of the square sort the 24 points into six classes of four: corners and side
    // midpoints of each of the three squares. The squares are not interchangeable, so a corner of
    // the outer one and a corner of the inner one keep separate codes.
    const Codes expected{30, 70, 550, 1630, 14590, 43750};
    EXPECT_EQ(state.getAllNextState(), expected);
    EXPECT_EQ(state, before);

    // Each is the placement on the lowest point of its class.
    const std::vector<std::pair<std::int64_t, State::Move>> moves{
        {30, {0}}, {70, {1}}, {550, {3}}, {1630, {4}}, {14590, {6}}, {43750, {7}}};
    for (const auto& [code, move] : moves) {
        SCOPED_TRACE("code " + std::to_string(code));
        EXPECT_EQ(state.getMove(code), move);
        EXPECT_EQ(state, before);
        // Replays the extracted move on a copy, so the loop can go on using the untouched starting
        // position. The code must come out the same again, which ties getMove to the setters and
        // not just to the generator.
        State played = state;
        ASSERT_TRUE(playMove(played, move));
        EXPECT_EQ(played.getUniqueState(), code);
    }
}

TEST(Successors, MillPlacementFoldsTheRemovalIntoOneSuccessor) {
    // White on 2 completes 0-1-2 and may take 3 or 5. The left-right mirror keeps the mill in
    // place and swaps 3 with 5, so both removals lead to one code.
    State state = makeState({.white = {0, 1}, .black = {3, 5}, .turn = WHITE, .placed = 4});
    const State before = state;
    const std::int64_t takeThree =
        codeOf({.white = {0, 1, 2}, .black = {5}, .turn = BLACK, .placed = 5});
    const std::int64_t takeFive =
        codeOf({.white = {0, 1, 2}, .black = {3}, .turn = BLACK, .placed = 5});
    ASSERT_EQ(takeThree, takeFive);  // mirror images of each other

    EXPECT_EQ(state.getNextStatesFromPosPlacing(2), Codes{takeThree});
    // Two moves reach this code, {2, 3} and {2, 5}, and the expected answer is the one with the
    // lower removal. In the placing phase a two-element move means target and removed piece.
    EXPECT_EQ(state.getMove(takeThree), (State::Move{2, 3}));
    EXPECT_EQ(state.getMoveFromPosPlacing(2, takeThree), (State::Move{2, 3}));
    // Point 4 is empty and legal, but a piece there closes no mill and takes nothing, so the
    // per-point search must not report a move found through point 2.
    EXPECT_TRUE(state.getMoveFromPosPlacing(4, takeThree).empty());
    EXPECT_TRUE(state.getAllNextState().contains(takeThree));
    // No successor keeps the placing piece's mill pending with both Black pieces still there.
    EXPECT_FALSE(state.getAllNextState().contains(
        codeOf({.white = {0, 1, 2}, .black = {3, 5}, .turn = BLACK, .placed = 5})));
    EXPECT_EQ(state, before);
}

// Each outcome is a complete position after the turn: piece placed, victim gone, other side to
// move and the count raised by one. An empty list means that the placement yields no successor at
// all.
struct RemovalCase {
    std::string name;
    Arrangement setup;
    int placeOn;
    std::vector<Arrangement> outcomes;
};

TEST(Successors, ClosingAMillTakesOnlyTheRemovablePieces) {
    // In the second case the White piece on 23 breaks the left-right symmetry, so taking 3 and
    // taking 5 stay different and three codes are expected. In the third, point 2 is free and
    // completes 0-1-2, but Black has nothing to give up, so the set must be empty.
    const std::vector<RemovalCase> cases{
        {"pieces in a mill are spared",
         {.white = {0, 1}, .black = {3, 4, 5, 9}, .turn = WHITE, .placed = 6},
         2,
         {{.white = {0, 1, 2}, .black = {3, 4, 5}, .turn = BLACK, .placed = 7}}},
        {"all in a mill, each may go",
         {.white = {0, 1, 23}, .black = {3, 4, 5}, .turn = WHITE, .placed = 6},
         2,
         {{.white = {0, 1, 2, 23}, .black = {4, 5}, .turn = BLACK, .placed = 7},
          {.white = {0, 1, 2, 23}, .black = {3, 5}, .turn = BLACK, .placed = 7},
          {.white = {0, 1, 2, 23}, .black = {3, 4}, .turn = BLACK, .placed = 7}}},
        {"nothing to take gives no successor",
         {.white = {0, 1}, .turn = WHITE, .placed = 4},
         2,
         {}},
        {"Black closes a mill",
         {.white = {0, 12}, .black = {21, 22}, .turn = BLACK, .placed = 5},
         23,
         {{.white = {0}, .black = {21, 22, 23}, .turn = WHITE, .placed = 6},
          {.white = {12}, .black = {21, 22, 23}, .turn = WHITE, .placed = 6}}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        State state = makeState(c.setup);
        const State before = state;
        Codes expected;
        for (const Arrangement& outcome : c.outcomes)
            expected.insert(codeOf(outcome));
        // Compares whole sets, so a surplus removal, such as taking 3 from the mill 3-4-5 while 9
        // stands loose, fails just like a missing one.
        EXPECT_EQ(state.getNextStatesFromPosPlacing(c.placeOn), expected);
        EXPECT_EQ(state, before);
    }
}

// Codes of moving the piece on `from` to each of `destinations`, without a removal.
Codes stepCodes(const Arrangement& setup, int from, const std::vector<int>& destinations) {
    // Makes no mill test, so callers must pass destinations that close none, and `from` must hold
    // a piece of the side to move, or the result would gain a piece. The placement count stays as
    // it is, because a step places nothing.
    Codes codes;
    for (int to : destinations) {
        Arrangement after = setup;
        // Picks the mover's list from `setup`, whose turn does not change, but refers into
        // `after`, so the edits below land in the copy.
        std::vector<int>& own = setup.turn == WHITE ? after.white : after.black;
        std::erase(own, from);
        own.push_back(to);
        after.turn = setup.turn == WHITE ? BLACK : WHITE;
        codes.insert(codeOf(after));
    }
    return codes;
}

struct StepCase {
    std::string name;
    Arrangement setup;
    int from;
    std::vector<int> destinations;
};

// Every empty point but the origin: the destinations of a flying piece.
std::vector<int> emptyPoints(const Arrangement& setup) {
    // Builds the position instead of searching the two lists. The origin still holds its piece
    // here and so drops out without a special case.
    const State state = makeState(setup);
    std::vector<int> points;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (state.getBoardAt(p) == EMPTY) points.push_back(p);
    return points;
}

TEST(Successors, PiecesStepToNeighboursAndFlyOnlyWithThree) {
    // No two pieces of the moving side share a line, so no step below closes a mill.
    const std::vector<int> blacks{9, 11, 12, 22};
    const Arrangement threeWhite{
        .white = {0, 5, 23}, .black = blacks, .turn = WHITE, .placed = kMoving};
    const Arrangement threeBlack{
        .white = {0, 5, 20, 23}, .black = {9, 12, 22}, .turn = BLACK, .placed = kMoving};
    // Flying needs exactly three pieces of the side to move; with two or four a piece keeps to its
    // neighbours. From 0 these are 1 and 9, and Black holds 9, which leaves 1. With three, the 7
    // occupied points leave 17 destinations. In the flying cases the opponent has four pieces, so
    // counting the wrong side would show.
    const std::vector<StepCase> cases{
        {"three pieces fly anywhere", threeWhite, 0, emptyPoints(threeWhite)},
        {"two pieces step along lines",
         {.white = {0, 5}, .black = blacks, .turn = WHITE, .placed = kMoving},
         0,
         {1}},
        {"four pieces step along lines",
         {.white = {0, 5, 20, 23}, .black = blacks, .turn = WHITE, .placed = kMoving},
         5,
         {4, 13}},
        {"Black with three flies too", threeBlack, 12, emptyPoints(threeBlack)},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        State state = makeState(c.setup);
        const State before = state;
        EXPECT_EQ(state.getNextStatesFromPosMoving(c.from),
                  stepCodes(c.setup, c.from, c.destinations));
        EXPECT_EQ(state, before);
    }
}

TEST(Successors, LeavingALineDoesNotCloseIt) {
    // White steps 1 -> 0 beside its piece on 2: with 1 emptied, 0-1-2 is no mill.
    const Arrangement setup{
        .white = {1, 2, 19, 23}, .black = {9, 10, 12, 13}, .turn = WHITE, .placed = kMoving};
    State state = makeState(setup);
    // Point 1 borders 0, 2 and 4, and White's own piece holds 2. If the origin still counted when
    // the mill is tested, the step to 0 would appear with a removal instead of the plain code
    // expected here.
    EXPECT_EQ(state.getNextStatesFromPosMoving(1), stepCodes(setup, 1, {0, 4}));
    EXPECT_EQ(state.getMove(*stepCodes(setup, 1, {0}).begin()), (State::Move{1, 0}));
}

TEST(Successors, SteppingIntoALineClosesAMill) {
    // Black on 14 steps to 23 next to 21 and 22; White's pieces outside mills go first.
    const Arrangement setup{
        .white = {0, 1, 2, 5}, .black = {14, 21, 22, 10}, .turn = BLACK, .placed = kMoving};
    State state = makeState(setup);
    const std::int64_t takeFive =
        codeOf({.white = {0, 1, 2}, .black = {23, 21, 22, 10}, .turn = WHITE, .placed = kMoving});
    // Tests membership and not the whole set, because the piece on 14 can also step to 13, which
    // closes nothing.
    EXPECT_TRUE(state.getNextStatesFromPosMoving(14).contains(takeFive));
    // A step with a removal lists origin, target and removed piece. Only 5 may go, since 0-1-2 is
    // a mill.
    EXPECT_EQ(state.getMove(takeFive), (State::Move{14, 23, 5}));
    EXPECT_EQ(state.getMoveFromPosMoving(14, takeFive), (State::Move{14, 23, 5}));
    EXPECT_TRUE(state.getMoveFromPosMoving(10, takeFive).empty());
}

struct TerminalCase {
    std::string name;
    Arrangement setup;
    bool lost;
};

TEST(Successors, IsTerminalWhenTheSideToMoveHasLost) {
    // Having fewer than three pieces loses only in the moving phase, and only for the side on
    // turn. With White on 0, 1, 2 and 21, Black on 4, 9, 14 and 22 fills every neighbouring point.
    // Taking 22 away lets 21 step, and taking the piece on 21 away instead leaves three that may
    // fly, so neither of those positions is lost.
    const std::vector<TerminalCase> cases{
        {"moving with two pieces",
         {.white = {0, 5}, .black = {9, 11, 12, 22}, .turn = WHITE, .placed = kMoving},
         true},
        {"Black moving with two pieces",
         {.white = {0, 5, 7}, .black = {9, 11}, .turn = BLACK, .placed = kMoving},
         true},
        {"moving with three pieces",
         {.white = {0, 5, 7}, .black = {9, 11}, .turn = WHITE, .placed = kMoving},
         false},
        {"placing with no piece on the board", {.black = {4}, .turn = WHITE, .placed = 10}, false},
        {"placing with two pieces",
         {.white = {0, 5}, .black = {1, 2, 3, 4}, .turn = WHITE, .placed = 16},
         false},
        {"four pieces all blocked",
         {.white = {0, 1, 2, 21}, .black = {4, 9, 14, 22}, .turn = WHITE, .placed = kMoving},
         true},
        {"three blocked pieces still fly",
         {.white = {0, 1, 2}, .black = {4, 9, 14, 21}, .turn = WHITE, .placed = kMoving},
         false},
        {"one free neighbour is enough",
         {.white = {0, 1, 2, 21}, .black = {4, 9, 14}, .turn = WHITE, .placed = kMoving},
         false},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.name);
        State state = makeState(c.setup);
        const State before = state;
        EXPECT_EQ(state.isTerminal(), c.lost);
        EXPECT_EQ(state, before);
    }
}

TEST(Successors, BlockedSideHasNoSuccessors) {
    State state = makeState(
        {.white = {0, 1, 2, 21}, .black = {4, 9, 14, 22}, .turn = WHITE, .placed = kMoving});
    EXPECT_TRUE(state.getAllNextState().empty());
    // Asks each piece separately too, so the empty overall result is confirmed piece by piece.
    for (int p : {0, 1, 2, 21})
        EXPECT_TRUE(state.getNextStatesFromPosMoving(p).empty()) << p;
}

// Decoding a canonical code may give a mirrored board, so the points named in an Arrangement
// cannot be assumed afterwards. This finds a suitable point by content. It returns -1 if there is
// none, which must not be passed to setBoard.
int firstPointHolding(const State& state, int content) {
    for (int p = 0; p < POINT_COUNT; ++p)
        if (state.getBoardAt(p) == content) return p;
    return -1;
}

TEST(Successors, IsTerminalCountsTheBoardNotTheDecodedCounts) {
    // Pieces set after decoding leave the decoded counts stale; the test must not use them.
    State three;
    three.deserialize(
        codeOf({.white = {0, 5, 7}, .black = {9, 11, 12}, .turn = WHITE, .placed = kMoving}));
    ASSERT_TRUE(three.isMovingPhase());
    ASSERT_EQ(three.getWhiteCount(), 3);
    // The decoded count stays at 3 while the board drops to 2. A test based on the decoded count
    // would call this position playable.
    three.setBoard(firstPointHolding(three, WHITE), EMPTY);
    ASSERT_EQ(three.count(WHITE), 2);
    EXPECT_TRUE(three.isTerminal());

    State two;
    two.deserialize(
        codeOf({.white = {0, 5}, .black = {9, 11, 12}, .turn = WHITE, .placed = kMoving}));
    ASSERT_EQ(two.getWhiteCount(), 2);
    // The opposite case: the decoded count says 2, but a third piece now stands on the board, so
    // White may fly and has not lost.
    two.setBoard(firstPointHolding(two, EMPTY), WHITE);
    ASSERT_EQ(two.count(WHITE), 3);
    EXPECT_FALSE(two.isTerminal());
}

TEST(MoveExtraction, CodesOfNoSuccessorGiveNoMove) {
    State state;
    const State before = state;
    // A position is not its own successor, so its own code must produce an empty move.
    EXPECT_TRUE(state.getMove(state.serialize()).empty());
    // The plain code of placing on 0 is not canonical, so it matches nothing.
    EXPECT_TRUE(state.getMove(1'882'863'576'550).empty());
    EXPECT_TRUE(state.getMoveFromPosPlacing(0, 1'882'863'576'550).empty());
    EXPECT_EQ(state.getMoveFromPosPlacing(0, 30), (State::Move{0}));
    EXPECT_TRUE(state.getMoveFromPosPlacing(1, 30).empty());
    EXPECT_EQ(state, before);
}

TEST(MoveExtraction, FlightsAreFoundOnlyForThreePieces) {
    const std::vector<int> blacks{9, 11, 12, 22};
    State flying =
        makeState({.white = {0, 5, 20}, .black = blacks, .turn = WHITE, .placed = kMoving});
    const std::int64_t toSixteen =
        codeOf({.white = {16, 5, 20}, .black = blacks, .turn = BLACK, .placed = kMoving});
    const State::Move move = flying.getMove(toSixteen);
    // Checks the length and then replays the move instead of naming its points, since the code
    // alone does not fix the orientation. Length 2 means a flight without a removal.
    ASSERT_EQ(move.size(), 2u);
    State played = flying;
    ASSERT_TRUE(playMove(played, move));
    EXPECT_EQ(played.getUniqueState(), toSixteen);

    State fourPieces =
        makeState({.white = {0, 5, 20, 23}, .black = blacks, .turn = WHITE, .placed = kMoving});
    const std::int64_t flight =
        codeOf({.white = {16, 5, 20, 23}, .black = blacks, .turn = BLACK, .placed = kMoving});
    // With a fourth piece on 23 the same jump from 0 to 16 is no longer allowed, as 0 borders only
    // 1 and 9. The code is well formed but must match no step.
    EXPECT_TRUE(fourPieces.getMove(flight).empty());
    EXPECT_TRUE(fourPieces.getMoveFromPosMoving(0, flight).empty());
}

}  // namespace
}  // namespace Tolvane
