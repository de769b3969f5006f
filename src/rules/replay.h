#pragma once

#include <span>
#include <string>
#include <vector>

#include "rules/state.h"
#include "rules/turn.h"

// A game's record played again from its start, turn by turn, by the rules.
namespace Tolvane::rules {

struct Replay {
    State position;             // where the turns played lead
    std::vector<Turn> turns;    // the turns played, up to the first that is not legal
    std::vector<State> starts;  // the position each of them began in
    int refusedTurn = 0;        // the number (from 1) of the first turn not played; 0 for none
    std::string reason;         // why that turn was not played

    bool whole() const { return refusedTurn == 0; }
};

// Plays one more turn, which must be legal where the replay stands.
void playOn(Replay& replay, const Turn& turn);

// Plays `turns` from `start`, stopping at the first that is not legal where it stands.
Replay replay(std::span<const Turn> turns, const State& start = State());
// The same for turns as players write them (readTurn): one that does not read stops it too.
Replay replay(std::span<const std::string> written, const State& start = State());

}  // namespace Tolvane::rules
