#pragma once

#include <optional>
#include <string>

#include "rules/state.h"

// The match in words, for players who hear the screen rather than see it: each sentence names
// the points as players write them (a1 to g7).
namespace Tolvane::Spoken {

// One turn, or the part of it still to tell: `side` put a piece on `to`, from `from` for a step
// or flight (-1 for a placement), and removed the piece on `removed` (-1 for none); with `to`
// -1, only the removal. "White places a piece on d2." "Black moves from a7 to d7 and removes
// the piece on g4." "White removes the piece on g4."
std::string turn(Side side, int from, int to, int removed);
// Every piece on the board by its point, White's then Black's, each in the order of the names.
std::string board(const State& state);
// Whose turn and what it asks for, the phase, and each side's pieces in hand and on the board;
// the winner instead of the turn once the match is decided.
std::string status(const State& state, std::optional<Side> winner);

}  // namespace Tolvane::Spoken
