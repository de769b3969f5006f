#pragma once

#include "ai/evaluation.h"

// The evaluation's weights: one piece on the board in the moving stage is worth PIECE_VALUE.
// Fitted by bench/tune_evaluation.cpp (the README gives the commands, the games' seeds and the
// fits); paste its output here.
namespace Tolvane {

inline constexpr int PIECE_VALUE = 100;

// Columns: pieces, mills, open twos, closable, dead twos, forks, mobility, blocked, no step,
// shuttles, double mills, liberties, cramped.

// The program's own, for strength 5, the hint and the judge: fitted on games in which one side
// searched two turns deeper than the other, where the shallower side is often shut in, so that
// the table weighs what a blockade grows from (a side cramped for room above all).
inline constexpr EvaluationWeights EVALUATION_WEIGHTS = {{
    // placing
    {{-77, 134, 45, 45, -54, -20, 20, 3, 40, 40, -92, -3, 0},
     {-69, 132, -33, 65, -68, -18, 20, 19, 0, 39, 31, 2, -219},
     148},
    // moving
    {{102, 53, 6, 121, -3, 0, 2, -35, 0, 30, 115, 0, -79},
     {98, 31, 0, 99, -14, 0, -3, -28, 0, 27, 93, 2, -80},
     -62},
    // flying
    {{112, -9, -16, 41, -4, 0, 1, -25, 0, 18, 697, -10, -57},
     {106, -27, -13, 33, -1, 0, -2, -21, 0, 26, 257, -5, -50},
     -12},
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
