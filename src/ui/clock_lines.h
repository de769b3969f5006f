#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/side.h"
#include "ui/layout.h"

namespace Tolvane {

// Both sides' clocks on the board's panel during a game with a clock: each side's name and time
// left ("White (Ann): 4:59"), the one that runs marked before its side so that it shows
// without colour, each cut to the panel's width by its name.
struct ClockLines {
    struct Line {
        Layout::Text at;
        std::string text;
    };
    std::array<Line, 2> lines;  // White's, Black's

    // `whiteName` and `blackName` empty for none given; `running` none while neither runs.
    static ClockLines make(const Layout& layout, const std::string& whiteName,
                           const std::string& blackName, std::int64_t whiteMs, std::int64_t blackMs,
                           std::optional<Side> running);
    void draw() const;
};

}  // namespace Tolvane
