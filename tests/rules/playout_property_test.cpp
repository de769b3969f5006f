// Random games played through the setters, checked position by position against the plain
// reference model: successor sets, moves, mills, removals, the end-of-game test and encoding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reference_model.h"
#include "rules/global.h"
#include "rules/state.h"
#include "test_support.h"

namespace Tolvane {
namespace {

using Global::EMPTY;
using testing_support::describe;
using testing_support::playMove;
using Codes = std::set<std::int64_t>;

// The upper bound of the encoding: 24 base-three digits of 2 make 282429536480, doubling and
// adding 1 for the turn gives 564859072961, and ten times that plus 18 / 2 = 9 gives this number.
constexpr std::int64_t kLargestCode = 5'648'590'729'619;
constexpr int kGames = 150;
// A game still running after this many turns is given up and counted as unfinished.
constexpr int kMaxTurns = 150;
// Every successor's move is extracted and replayed in one position of kFullMoveEvery and in
// any position with few successors; elsewhere a random sample of kSampledMoves of them.
constexpr int kFullMoveEvery = 5;
constexpr std::size_t kSampledMoves = 6;

// One tally runs through all the games. Besides feeding the final thresholds, its positions count
// decides which positions get the full move check, so that rhythm carries on from one game to the
// next.
struct Tally {
    int positions = 0;
    int movingPositions = 0;
    int flyingPositions = 0;
    int lostOnPieces = 0;
    int lostBlocked = 0;
    int unfinished = 0;
};

::testing::AssertionResult sameFields(const State& actual, const State& expected) {
    if (actual == expected && actual.getBoardState() == expected.getBoardState() &&
        actual.getTurn() == expected.getTurn() &&
        actual.getPiecesPlaced() == expected.getPiecesPlaced() &&
        actual.isMovingPhase() == expected.isMovingPhase() &&
        actual.getRemoveOpponent() == expected.getRemoveOpponent() &&
        actual.getWhiteCount() == expected.getWhiteCount() &&
        actual.getBlackCount() == expected.getBlackCount())
        return ::testing::AssertionSuccess();
    // Reached when either == or one of the getters differs, so a field that == passed over would
    // still be noticed.
    return ::testing::AssertionFailure() << "the state changed";
}

// Mills are asked for the side to move and removals for its opponent, which is how a turn uses
// them. The points include empty ones and the opponent's, where the model's answer is no mill.
void checkQueries(const State& state, const model::Position& pos) {
    const State before = state;
    for (int p = 0; p < POINT_COUNT; ++p)
        EXPECT_EQ(state.checkMill(p), model::inMillOf(pos.board, p, pos.turn)) << "point " << p;
    EXPECT_EQ(state.getRemovable(), model::removablePieces(pos.board, model::opponentOf(pos.turn)));
    EXPECT_EQ(state.count(pos.turn), model::piecesOf(pos.board, pos.turn));
    EXPECT_TRUE(sameFields(state, before));
}

// Compares both codes with the model's, then decodes the plain one. It expects a position between
// turns, since the code has no place for a pending removal.
void checkEncoding(const State& state, const model::Position& pos) {
    const State before = state;
    const std::int64_t code = state.serialize();
    EXPECT_EQ(code, model::encode(pos.board, pos.turn, pos.placed));
    EXPECT_EQ(state.getUniqueState(), model::canonical(pos.board, pos.turn, pos.placed));
    EXPECT_TRUE(sameFields(state, before));

    State decoded;
    decoded.deserialize(code);
    EXPECT_EQ(decoded.getBoardState(), state.getBoardState());
    EXPECT_EQ(decoded.getTurn(), state.getTurn());
    EXPECT_EQ(decoded.isMovingPhase(), state.isMovingPhase());
    EXPECT_FALSE(decoded.getRemoveOpponent());
    // The code keeps only placed / 2, so 6 and 7 both become 3 and the side to move must tell them
    // apart. In the moving phase the count stays as it was on both sides' turns, so decoding gives
    // 18 or 19 by the side and not the state's own count.
    EXPECT_EQ(decoded.getPiecesPlaced(),
              state.isMovingPhase() ? 17 + pieceOf(state.getTurn()) : state.getPiecesPlaced());
    EXPECT_EQ(decoded.getWhiteCount(), state.count(Global::WHITE));
    EXPECT_EQ(decoded.getBlackCount(), state.count(Global::BLACK));
}

// The successor set against the model, its parts per point, and moves for its codes.
void checkSuccessors(State& state, const model::Position& pos,
                     const std::vector<model::Turn>& turns, bool everyMove, std::mt19937& rng) {
    const State before = state;
    Codes expected;
    // Different turns can lead to one canonical code: the 24 first placements on an empty board
    // give only 6. emplace keeps the first turn met, and getMove must return that same one.
    std::map<std::int64_t, std::vector<int>> firstMove;
    for (const model::Turn& t : turns) {
        expected.insert(t.code);
        firstMove.emplace(t.code, t.move);
    }

    const Codes codes = state.getAllNextState();
    // An ASSERT here leaves this function at once, since the later checks would mean nothing on a
    // changed state.
    ASSERT_TRUE(sameFields(state, before)) << "after getAllNextState";
    ASSERT_EQ(codes, expected);

    // The union of the successors of single points, taken over the mover's pieces in the moving
    // phase and over empty points while placing, must equal the full set.
    Codes byPoint;
    for (int p = 0; p < POINT_COUNT; ++p) {
        if (state.isMovingPhase() && state.getBoardAt(p) == pieceOf(state.getTurn()))
            byPoint.merge(state.getNextStatesFromPosMoving(p));
        else if (state.isPlacingPhase() && state.getBoardAt(p) == EMPTY)
            byPoint.merge(state.getNextStatesFromPosPlacing(p));
    }
    ASSERT_TRUE(sameFields(state, before)) << "after the per-point successors";
    EXPECT_EQ(byPoint, codes);

    for (std::int64_t code : codes) {
        EXPECT_GE(code, 0);
        EXPECT_LE(code, kLargestCode);
        State decoded;
        decoded.deserialize(code);
        // A canonical code must be its own smallest image, so decoding it and asking for the
        // canonical code again gives it back.
        EXPECT_EQ(decoded.getUniqueState(), code) << code << " is not canonical";
        EXPECT_EQ(pieceOf(decoded.getTurn()), model::opponentOf(pos.turn));
    }

    std::vector<std::int64_t> checked(codes.begin(), codes.end());
    if (!everyMove && checked.size() > kSampledMoves) {
        // The shuffle draws from the same generator that picks the game's turns. Changing the
        // sample size or the rhythm of full checks therefore changes which games are played.
        std::shuffle(checked.begin(), checked.end(), rng);
        checked.resize(kSampledMoves);
    }
    for (std::int64_t code : checked) {
        SCOPED_TRACE("successor " + std::to_string(code));
        const State::Move move = state.getMove(code);
        ASSERT_TRUE(sameFields(state, before)) << "after getMove";
        EXPECT_EQ(move, firstMove[code]);
        // move[0] is read just below, so an empty move has to stop the check here.
        ASSERT_FALSE(move.empty());

        // The first turn found over the whole board is also the first among those starting at its
        // own point, so the search limited to that point must give the same clicks.
        const State::Move fromPoint = state.isMovingPhase()
                                          ? state.getMoveFromPosMoving(move[0], code)
                                          : state.getMoveFromPosPlacing(move[0], code);
        ASSERT_TRUE(sameFields(state, before)) << "after the per-point move";
        EXPECT_EQ(fromPoint, move);

        State replay = state;
        ASSERT_TRUE(playMove(replay, move));
        EXPECT_EQ(replay.getUniqueState(), code) << describe(move);
    }
    // A code that is no successor's, the position's own, finds no move.
    EXPECT_TRUE(state.getMove(state.serialize()).empty());
    EXPECT_TRUE(sameFields(state, before));
}

// One random game to its end or to the turn limit, checking every position on the way.
void playGame(unsigned seed, Tally& tally) {
    std::mt19937 rng(seed);
    State state;
    for (int turn = 0; turn < kMaxTurns; ++turn) {
        const model::Position pos = model::fromState(state);
        ++tally.positions;
        // The bool adds 1 in the moving phase and 0 otherwise.
        tally.movingPositions += pos.moving;
        tally.flyingPositions += pos.moving && model::piecesOf(pos.board, pos.turn) == 3;

        checkQueries(state, pos);
        checkEncoding(state, pos);

        const State before = state;
        const std::vector<model::Turn> turns = model::turns(pos);
        const bool lost = model::lost(pos, turns);
        ASSERT_EQ(state.isTerminal(), lost);
        ASSERT_TRUE(sameFields(state, before)) << "after isTerminal";
        if (lost) {
            // Fewer than three pieces lose only once placing is over. Other losses come from
            // having no turn left.
            if (pos.moving && model::piecesOf(pos.board, pos.turn) < 3)
                ++tally.lostOnPieces;
            else
                ++tally.lostBlocked;
            return;
        }
        checkSuccessors(state, pos, turns, tally.positions % kFullMoveEvery == 0, rng);
        // A fatal failure in checkSuccessors ends only that function, so it has to be asked for
        // here to stop the game.
        if (::testing::Test::HasFatalFailure()) return;

        // Play a random turn, preferring mills so that games reach their end.
        std::vector<model::Turn> mills;
        // A turn with a removal has one click more than a plain one: three when moving, two when
        // placing.
        for (const model::Turn& t : turns)
            if (t.move.size() == (pos.moving ? 3u : 2u)) mills.push_back(t);
        // When mills are on offer, about half the time the turn is drawn from them alone. The pool
        // is never empty, because a position without turns has already returned as lost.
        const std::vector<model::Turn>& pool =
            !mills.empty() && std::bernoulli_distribution(0.5)(rng) ? mills : turns;
        const model::Turn& chosen =
            pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];

        SCOPED_TRACE("turn " + std::to_string(turn) + " " + describe(chosen.move));
        ASSERT_TRUE(playMove(state, chosen.move));
        ASSERT_EQ(state.getUniqueState(), chosen.code);
        ASSERT_FALSE(state.getRemoveOpponent());
        ASSERT_EQ(pieceOf(state.getTurn()), model::opponentOf(pos.turn));
        // Only a placement raises the count. A removal does not lower it.
        ASSERT_EQ(state.getPiecesPlaced(), pos.moving ? pos.placed : pos.placed + 1);
        ASSERT_EQ(state.isMovingPhase(), state.getPiecesPlaced() >= 18);
    }
    ++tally.unfinished;
}

TEST(Playout, RandomGamesAgreeWithTheReferenceModel) {
    Tally tally;
    for (unsigned seed = 1; seed <= kGames; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        playGame(seed, tally);
        if (HasFatalFailure()) return;
    }
    // The games must have reached the parts of the rules they are meant to exercise.
    EXPECT_GT(tally.movingPositions, tally.positions / 4);
    // Without such thresholds the test could pass on games that hardly reached flying. Blocked and
    // unfinished games have no threshold and are only printed.
    EXPECT_GT(tally.flyingPositions, 100);
    EXPECT_GT(tally.lostOnPieces, kGames / 2);
    RecordProperty("positions", tally.positions);
    std::printf(
        "%d positions, %d moving, %d flying; %d lost on pieces, %d blocked, %d unfinished\n",
        tally.positions, tally.movingPositions, tally.flyingPositions, tally.lostOnPieces,
        tally.lostBlocked, tally.unfinished);
}

}  // namespace
}  // namespace Tolvane
