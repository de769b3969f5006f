#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/global.h"
#include "rules/rules.h"
#include "rules/side.h"
#include "rules/state.h"
#include "rules/turn.h"
#include "rules/words.h"

// Turns as players write them: a placement "d2", a step or flight "a7-d7", a removal appended
// with "x" ("b6xf2", "b6-a7xd7"), and a whole game as numbered pairs, "1. d2 d6 2. a7-d7 b4".
namespace Tolvane {

struct TurnReading {
    std::optional<Turn> turn;
    std::string error;  // empty when `turn` holds the turn read
    Words why{};        // the same, to be translated for a player
};

// Reads one whole turn legal for the side to move of `state` (a position between turns); on
// failure `turn` is empty and `error` says, in a player's words, what is wrong: the text, or
// the rules' refusal (rules::refusalWords).
TurnReading readTurn(std::string_view text, const State& state);

// Every legal whole turn for the side to move of `state` (a position between turns), one per
// successor, written in the notation, in the order of the state's successors.
std::vector<std::string> writtenSuccessorTurns(const State& state);

// A whole game from its first turn, played by `firstSide`: turns numbered in pairs, White then
// Black, with no number before Black's turn ("1. d2 d6 2. a7-d7"); a game that Black begins
// starts "1... d6". `marks[i]`, when there is one, follows turn i ("?", "??").
std::string writeRecord(std::span<const Turn> turns, Side firstSide = Side::White,
                        std::span<const std::string> marks = {});

// The same, one line per move number ("2. a7-d7 b4"), as a list shows its latest lines.
std::vector<std::string> recordLines(std::span<const Turn> turns, Side firstSide = Side::White,
                                     std::span<const std::string> marks = {});

struct RecordReading {
    std::vector<Turn> turns;  // the turns read up to the first error
    std::string error;        // empty when the whole text was read
};

// Reads a game as writeRecord writes it, from `start`: move numbers and marks are skipped, each
// turn must be legal where it stands (rules::replay).
RecordReading readRecord(std::string_view text, const State& start);

}  // namespace Tolvane
