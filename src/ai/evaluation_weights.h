#pragma once

#include "ai/evaluation.h"

// The evaluation's weights, the one table of them: one piece on the board in the moving stage
// is worth PIECE_VALUE. Fitted by bench/tune_evaluation.cpp (the README gives the command, the
// games' seeds and the fit); paste its output here.
namespace Tolvane {

inline constexpr int PIECE_VALUE = 100;

// Columns: pieces, mills, open twos, closable, dead twos, forks, mobility, blocked, no step,
// shuttles, double mills.
inline constexpr EvaluationWeights EVALUATION_WEIGHTS = {{
    // placing
    {{64, 152, 88, 88, -74, 31, 25, -15, -87, 41, 233},
     {56, 127, -15, 94, -97, 16, 28, 8, 0, 33, 164},
     11},
    // moving
    {{105, 188, 30, 157, -13, 0, 0, -49, 0, 8, 13},
     {95, 167, 22, 133, -21, 0, -2, -42, 0, 2, 37},
     -95},
    // flying
    {{116, 204, 20, 104, 26, 0, -1, -22, 0, -73, 1016},
     {96, 158, 34, 109, 32, 0, 9, 7, 0, -75, 307},
     -7},
}};

}  // namespace Tolvane
