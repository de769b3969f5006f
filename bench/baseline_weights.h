#pragma once

#include "ai/evaluation.h"

// The evaluation's weights before the liberties were weighed, as the ladder's b4 and b5 play
// them: the baseline that a change of the weights is measured against.
namespace Tolvane {

inline constexpr EvaluationWeights BASELINE_WEIGHTS = {{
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
