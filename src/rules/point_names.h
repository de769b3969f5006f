#pragma once

#include <array>
#include <string_view>

#include "rules/topology.h"

// The standard names of the points: columns a to g from left to right, rows 1 to 7 from bottom
// to top, so a7 is the top-left corner, d7 the top middle and g1 the bottom-right. Built at
// compile time from the board's grid and read-only afterwards.
namespace Tolvane {

namespace names {

constexpr std::array<std::array<char, 2>, POINT_COUNT> deriveNames() {
    std::array<std::array<char, 2>, POINT_COUNT> out{};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (const int p = topology::LAYOUT[r][c]; p != -1)
                out[p] = {static_cast<char>('a' + c), static_cast<char>('1' + (6 - r))};
    return out;
}

inline constexpr std::array<std::array<char, 2>, POINT_COUNT> POINT_NAMES = deriveNames();

}  // namespace names

// The name of `point`; assumes 0 <= point < POINT_COUNT.
constexpr std::string_view pointName(int point) {
    return {names::POINT_NAMES[point].data(), 2};
}

// The point a column letter (a to g, either case) and a row digit (1 to 7) name; -1 for a pair
// that names no point, such as d4 or a2, or for characters outside those ranges.
constexpr int pointAt(char column, char row) {
    if (column >= 'A' && column <= 'G') column = static_cast<char>(column - 'A' + 'a');
    if (column < 'a' || column > 'g' || row < '1' || row > '7') return -1;
    return topology::LAYOUT[6 - (row - '1')][column - 'a'];
}

// The point `name` names (exactly two characters); -1 when it names none.
constexpr int pointFromName(std::string_view name) {
    return name.size() == 2 ? pointAt(name[0], name[1]) : -1;
}

}  // namespace Tolvane
