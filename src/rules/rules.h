#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rules/state.h"
#include "rules/topology.h"
#include "rules/turn.h"
#include "rules/words.h"

// The rules of a turn, stated once: which turns the side to move may play, why any other is
// refused, and what a turn does. Every part of the program that asks whether a turn, a step or
// a removal is legal asks here. The search keeps a faster twin (ai/position.h) that the tests
// hold equal to these rules.
//
// A position here is a State between turns unless a function says otherwise; "halfway" is a
// State whose piece has moved and closed a mill, its removal due (State::getRemoveOpponent)
// and its side to move still the one playing.
namespace Tolvane::rules {

// Whether a mill through `point` belongs wholly to the side to move.
bool closesMill(const State& position, int point);

// The opposing pieces the side to move may take: those in no mill, or all of them when every
// one stands in a mill; ascending.
PointList<POINT_COUNT> removable(const State& position);

// Every legal turn of the side to move: points ascending, then destinations ascending, then
// removals ascending. A mill against a side with no piece on the board gives no turn. A side
// down to two pieces has lost (isOver), yet the moves of its pieces are listed, as the search
// expects; refusal refuses them.
std::vector<Turn> legalTurns(const State& position);

// Why the side to move may not play `turn`, in a player's words; empty when it may. The words,
// to be translated where a player reads them, and their English.
Words refusalWords(const State& position, const Turn& turn);
std::string refusal(const State& position, const Turn& turn);

// Whether the side to move has lost: two pieces in the moving phase, or no legal turn.
bool isOver(const State& position);
// Whether the side to move has lost by being down to two pieces in the moving phase.
bool isDownToTwo(const State& position);

// `position` after `turn`'s piece has moved (a placement counted). When the piece closes a
// mill the result is halfway, its removal due; otherwise the other side is to move and the
// removal of `turn` is ignored. Assumes the movement is legal.
State move(State position, const Turn& turn);
// `halfway` after the removal of `point`, with the other side to move. Assumes mayRemove.
State remove(State halfway, int point);
// `position` after the whole of `turn`, which must be legal there.
State apply(State position, const Turn& turn);

// Questions a turn played point by point asks, answered from the legal turns.
// Whether the side to move may place a piece on `point`.
bool mayPlace(const State& position, int point);
// Whether the side to move may move its piece on `from` to `to`, by a step or a flight.
bool mayMove(const State& position, int from, int to);
// Whether `halfway` lets its side to move take the piece on `point`.
bool mayRemove(const State& halfway, int point);

// The successors of `position` as canonical codes (State::getUniqueState); those of the turns
// that begin on `point` alone: a placement there, or a move of the piece there.
std::set<std::int64_t> successors(const State& position);
std::set<std::int64_t> successorsFrom(const State& position, int point);
// The first turn, in the order of legalTurns, that leads to canonical code `code`; among the
// turns that begin on `point` for the second.
std::optional<Turn> turnTo(const State& position, std::int64_t code);
std::optional<Turn> turnToFrom(const State& position, int point, std::int64_t code);

}  // namespace Tolvane::rules
