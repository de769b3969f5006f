#pragma once

#include "rules/side.h"

namespace Tolvane::protocol {

// How many of a game's `played` turns a take-back asked by `side` removes: its last turn and
// the opponent's reply after it, if any; 0 when `side` has no turn among the last two. The
// referee applies it, and a device asks it before offering to ask.
constexpr int takeBackLength(int played, Side side) {
    for (int length = 1; length <= 2 && length <= played; ++length)
        if (sideOfTurn(played - length + 1) == side) return length;
    return 0;
}

}  // namespace Tolvane::protocol
