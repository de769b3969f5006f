#pragma once

#include "ai/evaluation.h"

// The evaluation's weights: one piece on the board in the moving stage is worth PIECE_VALUE.
// Fitted by bench/tune_evaluation.cpp (docs/benchmarks.md gives the commands, the games' seeds
// and the fits); paste its output here.
namespace Tolvane {

inline constexpr int PIECE_VALUE = 100;

// Columns: pieces, mills, open twos, closable, dead twos, forks, mobility, blocked, no step,
// shuttles, double mills, liberties, cramped.

// The program's own, for strength 5, the hint and the judge: fitted on games in which one side
// searched two turns deeper than the other, where the shallower side is often shut in, so that
// the table weighs what a blockade grows from (a side cramped for room above all).
inline constexpr EvaluationWeights EVALUATION_WEIGHTS = {{
    // placing
    {{263, -170, 56, 56, -40, 26, 4, -11, 190, 33, 9, 12, 0},
     {259, -189, 22, 38, -54, 22, 5, 4, 0, 31, 86, 15, 134},
     27},
    // moving
    {{102, 67, 7, 130, -11, 0, 2, -31, 0, 20, 143, -5, -91},
     {98, 43, -4, 111, -24, 0, -7, -25, 0, 13, 107, 1, -81},
     -70},
    // flying
    {{86, 84, 8, 57, 42, 0, 24, -38, 0, -18, 662, -43, -89},
     {77, 66, 8, 56, 46, 0, 15, -20, 0, -24, 315, -30, -101},
     -14},
}};

// Strength 4's: fitted on games between equals, before the liberties were counted. At six turns
// it plays better with these than with the table above.
inline constexpr EvaluationWeights SIX_TURN_WEIGHTS = {{
    // placing
    {{168, -41, 62, 62, -58, 13, 19, -10, -263, 46, 123, 0, 0},
     {167, -55, -12, 65, -76, 4, 23, 9, 0, 39, 48, 0, 0},
     61},
    // moving
    {{102, 104, -2, 104, -22, 0, -1, -42, 0, 6, 106, 0, 0},
     {98, 87, -12, 95, -30, 0, -4, -37, 0, 3, 78, 0, 0},
     -58},
    // flying
    {{117, -4, -11, 39, -6, 0, 4, 6, 0, 28, 639, 0, 0},
     {106, 8, -13, 31, 3, 0, 6, 7, 0, 17, 228, 0, 0},
     -28},
}};

}  // namespace Tolvane
