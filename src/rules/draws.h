#pragma once

#include <optional>

#include "rules/replay.h"

// The two rules that end a game between people as a draw. isOver does not ask them: local
// games keep the rules they always had, and only the game server's referee asks these.
namespace Tolvane::rules {

enum class Draw {
    REPETITION,  // the same position, side to move and pieces in hand for the third time
    NO_REMOVAL,  // NO_REMOVAL_RUN turns of the moving phase in a row without a piece removed
};

// How many times a position must occur for the repetition draw.
inline constexpr int REPETITIONS = 3;
// Turns of both sides together, counted in the moving phase (flying included) from the end of
// placing or the last removal, whichever came later: the fifty-move rule of chess, fifty turns
// of each side. Placing always ends after 18 turns, so its turns do not count.
inline constexpr int NO_REMOVAL_RUN = 100;
// The longest game these rules allow: 18 placing turns, then runs of at most NO_REMOVAL_RUN
// turns, each ended by a removal except the last. A side loses once down to two pieces in the
// moving phase, so at most 13 pieces are taken there (7 of one side's, 6 of the other's), hence
// 14 runs at most.
inline constexpr int MOST_TURNS = 18 + 14 * NO_REMOVAL_RUN;

// How many times the position `replay` leads to has occurred in it, itself included.
int occurrences(const Replay& replay);
// The turns of the moving phase played since placing ended or the last removal.
int turnsWithoutRemoval(const Replay& replay);
// The draw the last turn of `replay` brings about, if any.
std::optional<Draw> drawAfter(const Replay& replay);

}  // namespace Tolvane::rules
