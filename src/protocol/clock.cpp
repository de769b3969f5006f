/*
 * Turns a clock setting into its short text and back, for instance 10 minutes plus 5 seconds into
 * "10+5". The reader tries "none", then a final 'd', then a '+', and puts each number through one
 * strict helper before it checks the range. Text that fits no form and a number out of range get
 * different errors.
 */
#include "protocol/clock.h"

namespace Tolvane::protocol {

namespace {

constexpr std::string_view FORMS = "clock is none, M+S or Nd";

// A whole number in decimal, without sign or leading zeros, of at most three digits.
std::optional<int> readNumber(std::string_view text) {
    // Three digits keep the value at 999 or less, so the sum below cannot overflow an int. "0"
    // passes; "05" and the empty text do not.
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return {};
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return {};
        value = value * 10 + (c - '0');
    }
    return value;
}

ClockReading outOfRange(std::string_view what, int least, int most) {
    return {std::nullopt, "a clock's " + std::string(what) + " are " + std::to_string(least) +
                              " to " + std::to_string(most)};
}

}  // namespace

std::string writeClock(const ClockSetting& clock) {
    switch (clock.kind) {
        case ClockKind::NONE:
            break;
        case ClockKind::INCREMENT:
            return std::to_string(clock.minutes) + "+" + std::to_string(clock.increment);
        case ClockKind::DAILY:
            return std::to_string(clock.days) + "d";
    }
    return "none";
}

ClockReading readClock(std::string_view text) {
    if (text == "none") return {ClockSetting{}, {}};
    // A lone "d" skips this branch, finds no '+' below and is refused with the list of forms.
    if (text.size() > 1 && text.back() == 'd') {
        const std::optional<int> days = readNumber(text.substr(0, text.size() - 1));
        if (!days) return {std::nullopt, std::string(FORMS)};
        if (*days < 1 || *days > MOST_CLOCK_DAYS) return outOfRange("days", 1, MOST_CLOCK_DAYS);
        return {ClockSetting{.kind = ClockKind::DAILY, .days = *days}, {}};
    }
    // The first '+' splits the text: "5+3+1" leaves "3+1" as the increment, which readNumber
    // refuses at its '+'.
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos) return {std::nullopt, std::string(FORMS)};
    const std::optional<int> minutes = readNumber(text.substr(0, plus));
    const std::optional<int> increment = readNumber(text.substr(plus + 1));
    if (!minutes || !increment) return {std::nullopt, std::string(FORMS)};
    if (*minutes < 1 || *minutes > MOST_CLOCK_MINUTES)
        return outOfRange("minutes", 1, MOST_CLOCK_MINUTES);
    if (*increment > MOST_CLOCK_INCREMENT)
        return outOfRange("seconds added", 0, MOST_CLOCK_INCREMENT);
    return {
        ClockSetting{.kind = ClockKind::INCREMENT, .minutes = *minutes, .increment = *increment},
        {}};
}

}  // namespace Tolvane::protocol
