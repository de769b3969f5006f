#pragma once

#include <array>
#include <cstdint>

#include "rules/global.h"
#include "rules/topology.h"

// A position's code holds the board as one base-3 digit a point (Global::EMPTY, WHITE or BLACK),
// the first point's the highest. Codes are read six points at a time: what stands on each point
// of a run, by the run's six digits, is looked up in a table of the 3^6 contents of a run.
namespace Tolvane::code_runs {

constexpr int LENGTH = 6;
constexpr int COUNT = POINT_COUNT / LENGTH;
constexpr int CONTENTS = 729;  // 3^LENGTH
static_assert(COUNT * LENGTH == POINT_COUNT);

// The run's points from its first, with its pieces of each colour; in bytes, for a 6 kB table.
struct Run {
    std::array<std::uint8_t, LENGTH> points{};
    std::uint8_t white = 0;
    std::uint8_t black = 0;
};

constexpr std::array<Run, CONTENTS> deriveRuns() {
    std::array<Run, CONTENTS> runs{};
    for (int contents = 0; contents < CONTENTS; ++contents) {
        int rest = contents;
        for (int i = LENGTH - 1; i >= 0; --i, rest /= 3) {
            runs[contents].points[i] = static_cast<std::uint8_t>(rest % 3);
            runs[contents].white += rest % 3 == Global::WHITE;
            runs[contents].black += rest % 3 == Global::BLACK;
        }
    }
    return runs;
}

inline constexpr std::array<Run, CONTENTS> RUNS = deriveRuns();

// The run of a code's lowest six board digits.
constexpr const Run& lowestRun(std::int64_t boardDigits) {
    return RUNS[static_cast<std::size_t>(boardDigits % CONTENTS)];
}

}  // namespace Tolvane::code_runs
