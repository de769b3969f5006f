// Both clocks on the board's panel: each side's name and time, the running one marked in its
// text, and a name too long for the panel cut so that the time always shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/clock_lines.h"
#include "ui/layout.h"
#include "ui/text_renderer.h"

namespace Tolvane {
namespace {

// The two times are chosen to expose rounding: 299'999 ms is one millisecond short of 5:00 and
// must read 4:59, and 9'850 ms, being under ten seconds, shows tenths cut down to 0:09.8.
TEST(ClockLines, EachSideShowsItsNameAndTimeTheRunningOneMarked) {
    struct Case {
        const char* name;
        std::string white;
        std::string black;
        std::optional<Side> running;
        std::string whiteLine;
        std::string blackLine;
    };
    const std::vector<Case> cases{
        {"Black's runs", "Ann", "Bea", Side::Black, "White (Ann): 4:59", "> Black (Bea): 0:09.8"},
        {"White's runs", "Ann", "Bea", Side::White, "> White (Ann): 4:59", "Black (Bea): 0:09.8"},
        {"neither before the first turn", "Ann", "Bea", std::nullopt, "White (Ann): 4:59",
         "Black (Bea): 0:09.8"},
        {"no names given", "", "", Side::White, "> White: 4:59", "Black: 0:09.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClockLines clocks =
            ClockLines::make(WIDE_LAYOUT, c.white, c.black, 299'999, 9'850, c.running);
        EXPECT_EQ(clocks.lines[0].text, c.whiteLine);
        EXPECT_EQ(clocks.lines[1].text, c.blackLine);
        EXPECT_EQ(clocks.lines[0].at.y, WIDE_LAYOUT.clocks[0].y);
        EXPECT_EQ(clocks.lines[1].at.y, WIDE_LAYOUT.clocks[1].y);
    }
}

TEST(ClockLines, ALongNameIsCutToThePanelsWidthAndTheTimeStays) {
    const std::string name = "Łucja Wiśniewska-Zaj";  // twenty letters, wider than the panel
    for (const Layout* layout : {&WIDE_LAYOUT, &TALL_LAYOUT}) {
        SCOPED_TRACE(layout == &WIDE_LAYOUT ? "wide" : "tall");
        // 59 s gives a short time that leaves room for part of the name; two days gives the longer
        // "2 days 00:00", which competes with the name for the same width.
        for (const std::int64_t ms : {59'000LL, 2 * 86'400'000LL}) {
            const ClockLines clocks =
                ClockLines::make(*layout, name, "Ann-Marie 2", ms, 59'000, Side::White);
            for (const ClockLines::Line& line : clocks.lines) {
                SCOPED_TRACE(line.text);
                // Measured at the line's own scale, and for Black's line too, whose shorter name
                // goes through the same limit.
                EXPECT_LE(TextRenderer::textWidth(line.text, line.at.scale), layout->clockWidth);
            }
            const std::string& white = clocks.lines[0].text;
            // Searching from position 0 matches only at the start, so the running mark and the
            // side must survive the cut.
            EXPECT_EQ(white.rfind("> White", 0), 0u);
            EXPECT_NE(white.find(ms < 60'000 ? ": 0:59" : ": 2 days 00:00"), std::string::npos)
                << "the time stays whole";
            // How much of the name remains is checked only beside the short time; beside the days,
            // just the mark, the time and the width are.
            if (ms < 60'000) {
                EXPECT_NE(white.find("(Łucja"), std::string::npos) << "the name's start stays";
                // The name has no dot of its own, so one right before the parenthesis can only
                // come from the cut.
                EXPECT_NE(white.find(".)"), std::string::npos) << "cut, with a dot";
            }
        }
    }
}

}  // namespace
}  // namespace Tolvane
