/*
 * Translates between turns as text and Turn values, for single turns and whole games. Reading goes
 * in two stages: the text is first split into points by shape alone, and only a well-formed turn
 * is put to the rules for the given state. A game's text is cut into tokens, stripped of numbers
 * and marks, and handed to the replay, which plays the turns in order from the start state.
 * Writing a game builds numbered lines first and joins them with spaces, so both forms agree.
 */
#include "rules/notation.h"

#include <algorithm>
#include <cctype>

#include "rules/point_names.h"
#include "rules/replay.h"
#include "rules/rules.h"

namespace Tolvane {

namespace {

bool isBlank(char c) {
    // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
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
    Turn turn;
    Words error;
};

// Reads a two-character point name at the front of `rest` and drops it from there.
bool takePoint(std::string_view& rest, int& point, Words& error) {
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // False means the shape is wrong, and `rest` stays untouched. True can still come with `error`
    // set, so a caller has to check both.
    if (rest.size() < 2 || !isLetter(rest[0]) || !isDigit(rest[1])) return false;
    point = pointFromName(rest.substr(0, 2));
    if (point == -1) error = {ruleText("%s is no point"), {std::string(rest.substr(0, 2))}};
    rest.remove_prefix(2);
    return true;
}

Written parse(std::string_view text) {
    Written out;
    std::string_view rest = text;
    // Quotes the whole text, not the part left in `rest`, and replaces any error set before.
    const auto unreadable = [&] {
        out.error = {ruleText("cannot read \"%s\": a turn is written as d2, a7-d7 or b6-a7xd7"),
                     {std::string(text)}};
        return out;
    };
    int first = -1;
    if (!takePoint(rest, first, out.error)) return unreadable();
    if (!out.error.empty()) return out;
    // The first point counts as the target until a dash shows it was the start. For b6-a7xd7, `to`
    // is b6 at first; then `from` becomes b6, `to` a7 and `removed` d7.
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
    // Anything left over spoils the turn, so "d2d6" is refused rather than read as d2.
    if (!rest.empty()) return unreadable();
    return out;
}

}  // namespace

TurnReading readTurn(std::string_view text, const State& state) {
    Written written = parse(trimmed(text));
    if (!written.error.empty()) {
        // The English text is made before the words are moved into the result.
        std::string english = written.error.english();
        return {std::nullopt, std::move(english), std::move(written.error)};
    }
    if (Words why = rules::refusalWords(state, written.turn); !why.empty()) {
        std::string english = why.english();
        return {std::nullopt, std::move(english), std::move(why)};
    }
    return {written.turn, {}, {}};
}

std::vector<std::string> writtenSuccessorTurns(const State& state) {
    std::vector<std::string> turns;
    for (std::int64_t next : rules::successors(state))
        turns.push_back(writeTurn(*rules::turnTo(state, next)));
    return turns;
}

std::vector<std::string> recordLines(std::span<const Turn> turns, Side firstSide,
                                     std::span<const std::string> marks) {
    std::vector<std::string> lines;
    Side side = firstSide;
    int number = 1;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // White's turn opens a line with its number; Black's joins White's, or opens the first.
        if (side == Side::White)
            lines.push_back(std::to_string(number) + ". ");
        else if (i == 0)
            lines.emplace_back("1... ");
        else
            lines.back() += ' ';
        lines.back() += writeTurn(turns[i]);
        // `marks` may be shorter than `turns`; turns beyond its end get no mark.
        if (i < marks.size()) lines.back() += marks[i];
        // The number rises after Black's turn, whoever began: a game opened by Black gives "1...
        // d6", then "2. " for White's first turn.
        if (side == Side::Black) ++number;
        side = opponent(side);
    }
    return lines;
}

std::string writeRecord(std::span<const Turn> turns, Side firstSide,
                        std::span<const std::string> marks) {
    std::string text;
    for (const std::string& line : recordLines(turns, firstSide, marks)) {
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

RecordReading readRecord(std::string_view text, const State& start) {
    std::vector<std::string> written;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        std::string_view token = text.substr(at, end - at);
        at = end;
        // Blanks at the end of the text leave an empty token, which is not a turn.
        if (token.empty()) break;
        // A move number: digits and dots only.
        if (std::isdigit(static_cast<unsigned char>(token.front())) &&
            token.find_first_not_of("0123456789.") == std::string_view::npos)
            continue;
        while (!token.empty() && (token.back() == '?' || token.back() == '!'))
            token.remove_suffix(1);
        written.emplace_back(token);
    }
    rules::Replay replayed = rules::replay(written, start);
    // The turns are kept even when the replay was refused, with the error beside them.
    RecordReading out{std::move(replayed.turns), {}};
    if (!replayed.whole())
        out.error = "turn " + std::to_string(replayed.refusedTurn) + ": " + replayed.reason;
    return out;
}

}  // namespace Tolvane
