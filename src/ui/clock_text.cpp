/*
 * Formats milliseconds by size, from days down to tenths, cutting each unit out with a remainder
 * and an integer division, which rounds down.
 */
#include "ui/clock_text.h"

#include <algorithm>
#include <cstdio>

#include "language/translate.h"

namespace Tolvane {

namespace {

constexpr std::int64_t SECOND = 1000;
constexpr std::int64_t MINUTE = 60 * SECOND;
constexpr std::int64_t HOUR = 60 * MINUTE;
constexpr std::int64_t DAY = 24 * HOUR;

std::string twoDigits(std::int64_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}

}  // namespace

std::string clockText(std::int64_t ms) {
    // A negative time counts as 0, which also keeps minus signs out of the remainders below.
    ms = std::max<std::int64_t>(0, ms);
    if (ms >= DAY) {
        const auto days = static_cast<std::uint64_t>(ms / DAY);
        return compose(trCounted("%d day", "%d days", days), days) + " " +
               twoDigits(ms % DAY / HOUR) + ":" + twoDigits(ms % HOUR / MINUTE);
    }
    const std::string seconds = twoDigits(ms % MINUTE / SECOND);
    if (ms >= HOUR)
        return std::to_string(ms / HOUR) + ":" + twoDigits(ms % HOUR / MINUTE) + ":" + seconds;
    const std::string text = std::to_string(ms / MINUTE) + ":" + seconds;
    if (ms >= 10 * SECOND) return text;
    // 9870 ms gives "0:09", then 870 / 100 = 8, so "0:09.8".
    return text + "." + std::to_string(ms % SECOND / 100);
}

}  // namespace Tolvane
