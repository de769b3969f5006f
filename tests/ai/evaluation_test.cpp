// The whole-board evaluation: each term counted on small positions, and the same value for all
// eight images of a position and with the colours exchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ai/evaluation.h"
#include "ai/position.h"
#include "positions.h"
#include "selfplay_games.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;

// The counts a case expects of one term, held by side to move and not by colour: in the double
// mill case Black moves, so White's mill on 0, 1 and 2 is expected as 0 for the mover and 1 for
// the opponent.
struct Expected {
    Term term;
    int mover;
    int opponent;
};

// A case checks only the terms it lists; a term it leaves out may have any count there without
// failing the test.
TEST(Evaluation, CountsEachTermOnSmallPositions) {
    struct Case {
        std::string name;
        std::int64_t code;
        Stage stage;
        std::vector<Expected> terms;
    };
    // MOBILITY counts steps, LIBERTIES the points they reach: with White on 0, 1, 2, 9 and Black
    // on 4, 10, 14, 22, Black has 3 + 3 + 2 + 3 = 11 steps but 9 liberties, since 3 and 23 can
    // each be reached by two of its pieces. PIECES adds those in hand, so with 5 placed White has
    // 3 + 6 and Black 2 + 7. One side down to three is enough for the flying stage, as White is in
    // the last case against five.
    const std::vector<Case> cases = {
        {"a7 shut in by d7 and a4; the other pieces step freely",
         codeOf({0, 7, 16, 23}, {1, 9, 12, 21}, WHITE, 18),
         Stage::MOVING,
         {{Term::BLOCKED, 1, 0},
          {Term::MOBILITY, 8, 7},
          {Term::NO_STEP, 0, 0},
          {Term::PIECES, 4, 4},
          {Term::LIBERTIES, 8, 7},
          {Term::CRAMPED, 0, 0}}},
        {"an open two that g4 can close, beside one no piece can reach",
         codeOf({0, 1, 14, 19, 22}, {3, 5, 8, 20}, WHITE, 18),
         Stage::MOVING,
         {{Term::OPEN_TWOS, 2, 2}, {Term::CLOSABLE, 1, 0}, {Term::MILLS, 0, 0}}},
        {"a two whose third point the other side holds is dead",
         codeOf({0, 1, 12, 13}, {2, 16, 18, 19}, WHITE, 18),
         Stage::MOVING,
         {{Term::DEAD_TWOS, 1, 0}, {Term::OPEN_TWOS, 1, 2}}},
        {"a double mill: a7 steps to a4 and closes one mill, back and closes the other",
         codeOf({0, 1, 2, 10, 11}, {5, 13, 19, 22}, BLACK, 18),
         Stage::MOVING,
         {{Term::DOUBLE_MILLS, 0, 1},
          {Term::SHUTTLES, 0, 3},
          {Term::MILLS, 0, 1},
          {Term::CLOSABLE, 1, 1}}},
        {"White to move without a step",
         positions::WHITE_BLOCKED,
         Stage::MOVING,
         {{Term::NO_STEP, 1, 0},
          {Term::BLOCKED, 4, 1},
          {Term::MOBILITY, 0, 7},
          {Term::LIBERTIES, 0, 6},
          {Term::CRAMPED, 3, 0}}},
        {"a liberty is counted once however many pieces can step to it; a1 is White's one",
         codeOf({0, 1, 2, 9}, {4, 10, 14, 22}, WHITE, 18),
         Stage::MOVING,
         {{Term::LIBERTIES, 1, 9},
          {Term::MOBILITY, 1, 11},
          {Term::CRAMPED, 2, 0},
          {Term::NO_STEP, 0, 0}}},
        {"a side with pieces in hand is never cramped: it can still place",
         codeOf({0, 23}, {1, 9}, WHITE, 4),
         Stage::PLACING,
         {{Term::LIBERTIES, 2, 4}, {Term::CRAMPED, 0, 0}}},
        {"while placing, g7 and a1 would each make two open twos",
         codeOf({0, 23}, {4, 16}, WHITE, 4),
         Stage::PLACING,
         {{Term::FORKS, 2, 0}, {Term::PIECES, 9, 9}, {Term::CLOSABLE, 0, 0}}},
        {"pieces in hand count: Black to place its third, White has placed three",
         codeOf({0, 1, 23}, {4, 16}, BLACK, 5),
         Stage::PLACING,
         {{Term::PIECES, 9, 9}, {Term::OPEN_TWOS, 0, 1}, {Term::CLOSABLE, 0, 1}}},
        {"a flying side has no steps to count, and reaches every gap",
         codeOf({0, 1, 23}, {3, 4, 9, 10, 13}, WHITE, 18),
         Stage::FLYING,
         {{Term::MOBILITY, 0, 9},
          {Term::LIBERTIES, 0, 8},
          {Term::CRAMPED, 0, 0},
          {Term::BLOCKED, 0, 1},
          {Term::NO_STEP, 0, 0},
          {Term::CLOSABLE, 1, 1},
          {Term::OPEN_TWOS, 1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Terms terms = countTerms(Position::fromCode(c.code));
        EXPECT_EQ(terms.stage, c.stage);
        for (const Expected& e : c.terms) {
            // The trace gives the term's number in the enum, which is also its index in both
            // arrays of counts.
            SCOPED_TRACE("term " + std::to_string(static_cast<int>(e.term)));
            EXPECT_EQ(terms.mover[static_cast<int>(e.term)], e.mover);
            EXPECT_EQ(terms.opponent[static_cast<int>(e.term)], e.opponent);
        }
    }
}

// Positions from every stage: random games, and the games the benchmarks time.
std::vector<std::int64_t> positionsOfEveryStage() {
    std::vector<std::int64_t> codes = randomGamePositions(11, 30, 3);
    // A position met twice is merely checked twice, as the tests look at each code on its own.
    const std::vector<std::int64_t> played = selfplayPositions();
    codes.insert(codes.end(), played.begin(), played.end());
    return codes;
}

// Image k holds on point p what the position holds on swaps_[k][p].
std::int64_t imageOf(std::int64_t code, int k) {
    const State state = stateOf(code);
    // The copy carries over the turn and the pieces placed, and the points are read from the
    // untouched `state`: read from `image`, a point already overwritten would give the wrong piece
    // to a later one.
    State image = state;
    for (int p = 0; p < POINT_COUNT; ++p)
        image.setBoard(p, state.getBoardAt(State::swaps_[k][p]));
    return image.serialize();
}

TEST(Evaluation, TheSameOnEveryImageOfAPosition) {
    for (const std::int64_t code : positionsOfEveryStage()) {
        const int value = evaluate(Position::fromCode(code));
        for (int k = 1; k < 8; ++k) {
            SCOPED_TRACE("code " + std::to_string(code) + ", image " + std::to_string(k));
            EXPECT_EQ(evaluate(Position::fromCode(imageOf(code, k))), value);
        }
    }
}

// While placing, White places first, so a position with the colours exchanged has other pieces
// in hand, and is no position of the game at all; while moving it is.
TEST(Evaluation, TheSameWithTheColoursExchangedWhileMoving) {
    // Counts the positions really compared, so that the test can't pass by skipping them all.
    int moving = 0;
    for (const std::int64_t code : positionsOfEveryStage()) {
        const Position position = Position::fromCode(code);
        if (!position.isMoving()) continue;
        ++moving;
        Position exchanged = position;
        // Pieces and turn must change together: the side to move then has the same points as
        // before, and the value stays equal instead of changing sign.
        std::swap(exchanged.white, exchanged.black);
        exchanged.turn = opponent(position.turn);
        SCOPED_TRACE("code " + std::to_string(code));
        EXPECT_EQ(evaluate(exchanged), evaluate(position));
    }
    EXPECT_GT(moving, 100);
}

TEST(Evaluation, NeverReachesADecidedGame) {
    // Every term at its largest for one side and none for the other.
    Terms terms{Stage::MOVING, {}, {}};
    terms.mover.fill(100);
    // With every weight zero even large counts add up to nothing, so no constant is hidden in the
    // sum.
    EXPECT_EQ(weigh(terms, {}), 0);
    EvaluationWeights huge{};
    // Every stage gets the weights, so the result doesn't hang on the stage set in `terms`.
    for (StageWeights& w : huge)
        w.mover.fill(1'000);
    EXPECT_EQ(weigh(terms, huge), EVALUATION_BOUND);
    // No real count is negative; this drives the sum past the lower end with the same weights, to
    // show that it is held there as well.
    terms.mover.fill(-100);
    EXPECT_EQ(weigh(terms, huge), -EVALUATION_BOUND);
}

}  // namespace
}  // namespace Tolvane::testing
