/*
 * Rebuilds a game by playing its turns one after another. Both overloads share one loop and differ
 * only in the callback that yields turn i, or a reason, for the position reached so far. The first
 * reason ends the loop, and what was played before it is kept.
 */
#include "rules/replay.h"

#include "rules/notation.h"
#include "rules/rules.h"

namespace Tolvane::rules {

void playOn(Replay& replay, const Turn& turn) {
    // Saved before apply replaces it, so starts[i] is the position turns[i] began in.
    replay.starts.push_back(replay.position);
    replay.turns.push_back(turn);
    replay.position = apply(replay.position, turn);
}

namespace {

// Plays the turns that `next(i)` gives, each a Turn or why there is none, from `start`.
template <class Next>
Replay play(std::size_t count, const State& start, Next&& next) {
    Replay out{start, {}, {}, 0, {}};
    for (std::size_t i = 0; i < count; ++i) {
        const TurnReading reading = next(out.position, i);
        if (!reading.turn) {
            // A refusal at i = 2 gives 3, which leaves 0 to mean none.
            out.refusedTurn = static_cast<int>(i) + 1;
            out.reason = reading.error;
            break;
        }
        playOn(out, *reading.turn);
    }
    return out;
}

}  // namespace

Replay replay(std::span<const Turn> turns, const State& start) {
    return play(turns.size(), start, [&](const State& position, std::size_t i) {
        // Checked before the turn is played, because apply assumes a legal turn; an empty string
        // means legal.
        std::string why = refusal(position, turns[i]);
        return why.empty() ? TurnReading{turns[i], {}} : TurnReading{std::nullopt, std::move(why)};
    });
}

Replay replay(std::span<const std::string> written, const State& start) {
    return play(written.size(), start, [&](const State& position, std::size_t i) {
        return readTurn(written[i], position);
    });
}

}  // namespace Tolvane::rules
