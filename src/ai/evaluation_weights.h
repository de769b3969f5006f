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
    {{100, 10, 20, 30, -5, 20, 5, -10, -100, 5, 10},
     {100, 10, 20, 30, -5, 20, 5, -10, -100, 5, 10},
     10},
    // moving
    {{100, 10, 10, 40, -5, 0, 8, -10, -2000, 20, 60},
     {100, 10, 10, 40, -5, 0, 8, -10, -2000, 20, 60},
     10},
    // flying
    {{100, 10, 10, 50, -5, 0, 2, -5, -500, 10, 30},
     {100, 10, 10, 50, -5, 0, 2, -5, -500, 10, 30},
     10},
}};

}  // namespace Tolvane
