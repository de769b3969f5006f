#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/global.h"
#include "rules/state.h"

// Turns as players write them: a placement "d2", a step or flight "a7-d7", a removal appended
// with "x" ("b6xf2", "b6-a7xd7"), and a whole game as numbered pairs, "1. d2 d6 2. a7-d7 b4".
namespace Tolvane {

// One whole turn by its points; `from` is -1 for a placement, `removed` -1 when no mill closed.
struct NotatedTurn {
    int from = -1;
    int to = -1;
    int removed = -1;

    friend bool operator==(const NotatedTurn&, const NotatedTurn&) = default;
};

std::string writeTurn(const NotatedTurn& turn);

struct TurnReading {
    std::optional<NotatedTurn> turn;
    std::string error;  // empty when `turn` holds the turn read
};

// Reads one whole turn legal for the side to move of `state` (a position between turns); on
// failure `turn` is empty and `error` says, in a player's words, what is wrong.
TurnReading readTurn(std::string_view text, const State& state);

// `state` after its side to move has played `turn`, which must be legal there.
State afterTurn(State state, const NotatedTurn& turn);

// Every legal whole turn for the side to move of `state` (a position between turns), written
// in the notation, in the order of the state's successors.
std::vector<std::string> legalTurns(State state);

// The points a player clicks to play `turn`, in order, and back: `placing` says whether the
// clicks were made in the placing phase.
State::Move clicksOf(const NotatedTurn& turn);
NotatedTurn turnOfClicks(const State::Move& clicks, bool placing);

// A whole game from its first turn, played by `firstSide`: turns numbered in pairs, White then
// Black, with no number before Black's turn ("1. d2 d6 2. a7-d7"); a game that Black begins
// starts "1... d6". `marks[i]`, when there is one, follows turn i ("?", "??").
std::string writeRecord(std::span<const NotatedTurn> turns, int firstSide = Global::WHITE,
                        std::span<const std::string> marks = {});

// The same, one line per move number ("2. a7-d7 b4"), as a list shows its latest lines.
std::vector<std::string> recordLines(std::span<const NotatedTurn> turns,
                                     int firstSide = Global::WHITE,
                                     std::span<const std::string> marks = {});

struct RecordReading {
    std::vector<NotatedTurn> turns;  // the turns read up to the first error
    std::string error;               // empty when the whole text was read
};

// Reads a game as writeRecord writes it, from `start`: move numbers and marks are skipped, each
// turn must be legal where it stands.
RecordReading readRecord(std::string_view text, const State& start);

}  // namespace Tolvane
