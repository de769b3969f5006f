/*
 * Reads and writes turns as text, checks them against a position, and does the same for the record
 * of a whole game. A typed turn passes through three stages: its shape, then its piece movement,
 * then its removal, which is judged on the position with the piece already moved. The first stage
 * that fails supplies the message. Reading a record repeats this for turn after turn, advancing
 * the position between them. Positions that must change are copies, so the caller's state stays as
 * it was.
 */
#include "rules/notation.h"

#include <algorithm>
#include <cctype>

#include "rules/point_names.h"

namespace Tolvane {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;

namespace {

constexpr std::string_view FORMS = "a turn is written as d2, a7-d7 or b6-a7xd7";

std::string_view sideName(int side) {
    return side == WHITE ? "White" : "Black";
}

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The points of a turn as written, before any rule is asked; a text that has the shape of a
// turn but names something that is no point is refused here already.
struct Written {
    // Counts only while `error` is empty: a failed parse may leave it partly filled.
    NotatedTurn turn;
    std::string error;
};

// Reads a two-character point name at the front of `rest` and drops it from there.
bool takePoint(std::string_view& rest, int& point, std::string& error) {
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // False means the text has the wrong shape, and leaves `rest` and `error` untouched. A letter
    // and digit that name no point still return true, with `error` set, so callers must check
    // both.
    if (rest.size() < 2 || !isLetter(rest[0]) || !isDigit(rest[1])) return false;
    point = pointFromName(rest.substr(0, 2));
    if (point == -1) error = std::string(rest.substr(0, 2)) + " is no point";
    rest.remove_prefix(2);
    return true;
}

Written parse(std::string_view text) {
    Written out;
    std::string_view rest = text;
    const auto unreadable = [&] {
        out.error = "cannot read \"" + std::string(text) + "\": " + std::string(FORMS);
        return out;
    };
    int first = -1;
    if (!takePoint(rest, first, out.error)) return unreadable();
    if (!out.error.empty()) return out;
    // The first point is taken as the destination until a hyphen shows it was the origin: for
    // "a7-d7", `to` is a7 at first, then `from` becomes a7 and `to` d7.
    out.turn.to = first;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        out.turn.from = first;
        if (!takePoint(rest, out.turn.to, out.error)) return unreadable();
        if (!out.error.empty()) return out;
    }
    if (!rest.empty() && (rest.front() == 'x' || rest.front() == 'X')) {
        rest.remove_prefix(1);
        if (!takePoint(rest, out.turn.removed, out.error)) return unreadable();
        if (!out.error.empty()) return out;
    }
    // Anything left over spoils the turn, so a second step as in "a7-d7-g7" is refused rather than
    // cut short.
    if (!rest.empty()) return unreadable();
    return out;
}

// Why the side to move of `state` may not play the piece movement of `turn` (its removal
// aside); empty when it may.
std::string movementError(const NotatedTurn& turn, const State& state) {
    const int side = state.getTurn();
    const std::string name(sideName(side));
    if (state.isPlacingPhase()) {
        if (turn.from != -1) return name + " is still placing: name one empty point, as d2";
        if (state.getBoardAt(turn.to) != EMPTY)
            return std::string(pointName(turn.to)) + " is taken";
        return {};
    }
    if (turn.from == -1) return name + " has placed every piece: move one, as a7-d7";
    // A side with exactly three pieces flies to any empty point.
    const bool legal = state.getBoardAt(turn.from) == side && state.getBoardAt(turn.to) == EMPTY &&
                       (state.count(side) == 3 || state.areAdjacent(turn.from, turn.to));
    if (!legal) return writeTurn({turn.from, turn.to}) + " is not a legal step for " + name;
    return {};
}

// Why the removal of `turn` does not fit `moved`, the position with its piece moved and the
// side to move unchanged; empty when it fits.
std::string removalError(const NotatedTurn& turn, const State& moved) {
    const bool mill = moved.checkMill(turn.to);
    if (!mill) return turn.removed == -1 ? std::string() : "no mill: nothing to remove";
    const std::vector<int> removable = moved.getRemovable();
    if (turn.removed == -1) {
        const NotatedTurn example{turn.from, turn.to, removable.front()};
        return "a mill: name the piece to remove, as " + writeTurn(example);
    }
    if (std::find(removable.begin(), removable.end(), turn.removed) != removable.end()) return {};
    const std::string removed(pointName(turn.removed));
    // The side to move is still the one that closed the mill, so the next side is the opponent.
    // This covers an empty point as well as one of the player's own pieces; an opponent's piece
    // that gets past it was kept out of the removable ones by its mill.
    if (moved.getBoardAt(turn.removed) != moved.getNextTurn())
        return removed + " holds no " + std::string(sideName(moved.getNextTurn())) + " piece";
    return removed + " stands in a mill and cannot be removed";
}

// The position after the piece movement of `turn`, before its removal, with the side to move
// still the one playing it.
State moved(State state, const NotatedTurn& turn) {
    // The origin must be emptied for the mill check: with pieces on a7 and d7, the step d7-g7
    // would otherwise seem to fill the line a7, d7, g7.
    if (turn.from != -1) state.setBoard(turn.from, EMPTY);
    state.setBoard(turn.to, state.getTurn());
    return state;
}

}  // namespace

std::string writeTurn(const NotatedTurn& turn) {
    std::string text;
    // A part that is -1 is left out with its sign, so a placement on d2 gives "d2" and a full turn
    // "b6-a7xd7".
    if (turn.from != -1) (text += pointName(turn.from)) += '-';
    text += pointName(turn.to);
    if (turn.removed != -1) (text += 'x') += pointName(turn.removed);
    return text;
}

TurnReading readTurn(std::string_view text, const State& state) {
    const Written written = parse(trimmed(text));
    // The shape is judged before the position, so a misspelt turn is reported as such even when
    // the game is over.
    if (!written.error.empty()) return {std::nullopt, written.error};
    State probe = state;
    if (probe.isTerminal()) return {std::nullopt, "the game is over"};
    const NotatedTurn& turn = written.turn;
    if (std::string error = movementError(turn, state); !error.empty())
        return {std::nullopt, std::move(error)};
    // Runs after the movement check has passed, as it puts the piece on its new point without
    // asking whether it may go there.
    if (std::string error = removalError(turn, moved(state, turn)); !error.empty())
        return {std::nullopt, std::move(error)};
    return {turn, {}};
}

std::vector<std::string> legalTurns(State state) {
    std::vector<std::string> turns;
    // Clicks alone do not tell a placement with a removal from a plain step, so the phase must be
    // known to write them.
    const bool placing = state.isPlacingPhase();
    for (std::int64_t next : state.getAllNextState())
        turns.push_back(writeTurn(turnOfClicks(state.getMove(next), placing)));
    return turns;
}

// Applies the turn without checking it, so it should have passed readTurn or come from a trusted
// source of legal turns.
State afterTurn(State state, const NotatedTurn& turn) {
    const bool placing = turn.from == -1;
    state = moved(state, turn);
    if (turn.removed != -1) state.setBoard(turn.removed, EMPTY);
    // Must follow the movement, which takes the colour of the piece from the side to move.
    state.incTurn();
    if (placing) state.incPiecesPlaced();
    return state;
}

State::Move clicksOf(const NotatedTurn& turn) {
    State::Move clicks;
    if (turn.from != -1) clicks.push_back(turn.from);
    clicks.push_back(turn.to);
    if (turn.removed != -1) clicks.push_back(turn.removed);
    return clicks;
}

// The inverse of clicksOf. Missing clicks become -1. Two clicks {3, 10} mean a piece placed on 3
// and 10 removed while placing, but a step from 3 to 10 afterwards.
NotatedTurn turnOfClicks(const State::Move& clicks, bool placing) {
    const auto at = [&](std::size_t i) { return i < clicks.size() ? clicks[i] : -1; };
    return placing ? NotatedTurn{-1, at(0), at(1)} : NotatedTurn{at(0), at(1), at(2)};
}

std::vector<std::string> recordLines(std::span<const NotatedTurn> turns, int firstSide,
                                     std::span<const std::string> marks) {
    std::vector<std::string> lines;
    int side = firstSide;
    int number = 1;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // White's turn opens a line with its number; Black's joins White's, or opens the first.
        if (side == WHITE)
            lines.push_back(std::to_string(number) + ". ");
        else if (i == 0)
            lines.emplace_back("1... ");
        else
            lines.back() += ' ';
        lines.back() += writeTurn(turns[i]);
        // `marks` may be shorter than `turns`, or empty; the turns beyond it go unmarked.
        if (i < marks.size()) lines.back() += marks[i];
        if (side == BLACK) ++number;
        side = side == WHITE ? BLACK : WHITE;
    }
    return lines;
}

std::string writeRecord(std::span<const NotatedTurn> turns, int firstSide,
                        std::span<const std::string> marks) {
    std::string text;
    for (const std::string& line : recordLines(turns, firstSide, marks)) {
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

// Stops at the first turn that cannot be played and keeps those read before it in `turns`, so a
// caller must look at `error` to know whether the record is whole.
RecordReading readRecord(std::string_view text, const State& start) {
    RecordReading out;
    State state = start;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        std::string_view token = text.substr(at, end - at);
        at = end;
        // Blanks at the end of the text leave an empty token, which is no error.
        if (token.empty()) break;
        // A move number: digits and dots only.
        if (std::isdigit(static_cast<unsigned char>(token.front())) &&
            token.find_first_not_of("0123456789.") == std::string_view::npos)
            continue;
        // Drops marks such as those writeRecord can append: "d2?!" is read as d2.
        while (!token.empty() && (token.back() == '?' || token.back() == '!'))
            token.remove_suffix(1);
        const TurnReading reading = readTurn(token, state);
        if (!reading.turn) {
            // Counts the turns of both sides, not the move numbers: in a record White opens, a
            // mistake in White's second turn is reported as turn 3.
            out.error = "turn " + std::to_string(out.turns.size() + 1) + ": " + reading.error;
            return out;
        }
        out.turns.push_back(*reading.turn);
        state = afterTurn(state, *reading.turn);
    }
    return out;
}

}  // namespace Tolvane
