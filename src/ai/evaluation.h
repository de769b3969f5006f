#pragma once

#include <array>
#include <cstdint>

#include "ai/position.h"

// The whole-board evaluation of strengths 4 and 5: a weighted count of what each side has on
// the board, seen from the side to move. Each term is a count taken from the bitboards in a few
// mask operations; the weights (evaluation_weights.h) are fitted to the results of self-played
// games by bench/tune_evaluation.cpp.
namespace Tolvane {

// What the evaluation counts for each side, in the order of a row of weights.
enum class Term : int {
    PIECES,        // on the board and still in hand
    MILLS,         // lines held whole
    OPEN_TWOS,     // two on a line whose third point is free
    CLOSABLE,      // open twos the side can close with its next turn
    DEAD_TWOS,     // two on a line whose third point the other side holds
    FORKS,         // free points that would make two open twos at once (while placing)
    MOBILITY,      // steps to a free neighbour (not while flying)
    BLOCKED,       // pieces with no free neighbour (not while flying)
    NO_STEP,       // 1 when the side has pieces but no step at all (not while flying)
    SHUTTLES,      // pieces of a mill with a free neighbour to open it and close it again
    DOUBLE_MILLS,  // steps out of one mill that close another
    LIBERTIES,     // free points next to the side's pieces (not while flying)
    CRAMPED,       // 3 less the liberties, when fewer, once nothing is left to place (not flying)
    COUNT
};
inline constexpr int TERM_COUNT = static_cast<int>(Term::COUNT);

// The game's stages, each with weights of its own: placing, moving, and flying (either side
// down to three pieces while moving).
enum class Stage : int { PLACING, MOVING, FLYING, COUNT };
inline constexpr int STAGE_COUNT = static_cast<int>(Stage::COUNT);

// The counts of one position: the side to move's and its opponent's.
struct Terms {
    Stage stage;
    std::array<std::int16_t, TERM_COUNT> mover{};
    std::array<std::int16_t, TERM_COUNT> opponent{};
};

// Per stage: one weight per term for the side to move, one per term for its opponent (counted
// against the side to move), and a constant for having the move.
struct StageWeights {
    std::array<int, TERM_COUNT> mover;
    std::array<int, TERM_COUNT> opponent;
    int tempo;
};
using EvaluationWeights = std::array<StageWeights, STAGE_COUNT>;

Stage stageOf(const Position& position);
// Counts every term for both sides. Assumes a position between turns.
Terms countTerms(const Position& position);
// The weighted sum of `terms`, seen from the side to move, clamped to +-EVALUATION_BOUND.
int weigh(const Terms& terms, const EvaluationWeights& weights);
// The evaluation with the program's own weights.
int evaluate(const Position& position);

// No evaluation reaches a decided game's value.
inline constexpr int EVALUATION_BOUND = 9000;

}  // namespace Tolvane
