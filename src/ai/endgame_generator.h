#pragma once

#include <functional>
#include <span>

#include "ai/endgame_table.h"

// Retrograde analysis of the endgame tables: every position's value and distance worked
// backwards from the positions decided at once, with the rules' own turns.
namespace Tolvane {

// The solved table of `mover` and `opponent` pieces, or nullptr when there is none.
using SolvedTable = std::function<const EndgameTable*(int mover, int opponent)>;

// Solves `group`: one table of equal counts, or the two tables of m against o and o against m,
// which a turn that takes nothing leads from one into the other. A turn that takes a piece
// leads out of the group, into the table of the opponent's count less one against the mover's
// (which `solved` must give), or leaves the opponent two pieces. Asks `goOn` every few thousand
// positions, which may wait, and returns false, with the group unfinished, once it says no.
// Throws std::length_error if a distance outgrows an entry.
bool solveEndgame(std::span<EndgameTable* const> group, const SolvedTable& solved,
                  const std::function<bool()>& goOn);

}  // namespace Tolvane
