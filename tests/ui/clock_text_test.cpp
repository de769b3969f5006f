// The clocks as the players read them: each form at its edges, where a wrong carry shows.

#include <gtest/gtest.h>

#include <cstdint>

#include "ui/clock_text.h"

namespace Tolvane {
namespace {

TEST(ClockText, EachRangeShowsItsFormRoundedDown) {
    struct Case {
        std::int64_t ms;
        const char* shown;
    };
    constexpr std::int64_t s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    const Case cases[] = {
        {-5, "0:00.0"},  // a late reading never shows a time below nothing
        {0, "0:00.0"},           {99, "0:00.0"},     {100, "0:00.1"},
        {9 * s + 999, "0:09.9"}, {10 * s, "0:10"},   {10 * s + 999, "0:10"},
        {m - 1, "0:59"},         {m, "1:00"},        {3 * m + 2 * s, "3:02"},
        {h - 1, "59:59"},        {h, "1:00:00"},     {2 * h + 5 * m + 7 * s, "2:05:07"},
        {d - 1, "23:59:59"},     {d, "1 day 00:00"}, {14 * d - 1, "13 days 23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(clockText(c.ms), c.shown);
    }
}

}  // namespace
}  // namespace Tolvane
