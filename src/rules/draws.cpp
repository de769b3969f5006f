#include "rules/draws.h"

#include <algorithm>

namespace Tolvane::rules {

int occurrences(const Replay& replay) {
    // Between turns the code holds the board, the side to move and the placements made, which
    // fix the pieces in hand: equal codes are the same position in every sense that matters.
    const std::int64_t now = replay.position.serialize();
    const auto earlier = std::count_if(replay.starts.begin(), replay.starts.end(),
                                       [now](const State& s) { return s.serialize() == now; });
    return static_cast<int>(earlier) + 1;
}

int turnsWithoutRemoval(const Replay& replay) {
    int run = 0;
    for (std::size_t i = replay.turns.size(); i-- > 0;) {
        if (replay.turns[i].removed != -1 || !replay.starts[i].isMovingPhase()) break;
        ++run;
    }
    return run;
}

std::optional<Draw> drawAfter(const Replay& replay) {
    if (occurrences(replay) >= REPETITIONS) return Draw::REPETITION;
    if (turnsWithoutRemoval(replay) >= NO_REMOVAL_RUN) return Draw::NO_REMOVAL;
    return std::nullopt;
}

}  // namespace Tolvane::rules
