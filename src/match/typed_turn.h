#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/state.h"

namespace Tolvane {

// A turn the person to move typed by its points' names: the clicks that play it, or why it
// cannot be played (`clicks` empty).
struct TypedTurn {
    std::vector<int> clicks;
    std::string error;
};

// Reads `text` for the side to move of `position`, the match as it stands: between turns a
// whole turn in the notation ("d2", "a7-d7xb4"); halfway through one, its mill closed on the
// board, the name of the piece to remove ("b4").
TypedTurn readTypedTurn(std::string_view text, const State& position);

}  // namespace Tolvane
