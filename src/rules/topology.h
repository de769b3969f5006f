#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The board's fixed geometry: numbering, neighbours, mills and symmetries. Everything here is
// computed at compile time and read-only afterwards, so any thread may read it without a lock.
namespace Tolvane {

inline constexpr int POINT_COUNT = 24;

// An ascending list of point indices with a fixed capacity, so that rule code needs no heap.
template <std::size_t N>
struct PointList {
    std::array<int, N> points{};
    int size = 0;

    constexpr PointList() = default;
    constexpr PointList(std::initializer_list<int> ps) {
        for (int p : ps)
            push(p);
    }
    constexpr void push(int p) { points[static_cast<std::size_t>(size++)] = p; }
    constexpr const int* begin() const { return points.data(); }
    constexpr const int* end() const { return points.data() + size; }
    constexpr bool empty() const { return size == 0; }
    constexpr bool contains(int p) const {
        for (int q : *this)
            if (q == p) return true;
        return false;
    }
};

using Line = std::array<int, 3>;
using Grid = std::array<std::array<int, 7>, 7>;
using Permutation = std::array<int, POINT_COUNT>;

namespace topology {

// Points numbered row by row over a 7 by 7 grid, row 0 at the top; -1 where no point lies.
inline constexpr Grid LAYOUT{{
    {0, -1, -1, 1, -1, -1, 2},
    {-1, 3, -1, 4, -1, 5, -1},
    {-1, -1, 6, 7, 8, -1, -1},
    {9, 10, 11, -1, 12, 13, 14},
    {-1, -1, 15, 16, 17, -1, -1},
    {-1, 18, -1, 19, -1, 20, -1},
    {21, -1, -1, 22, -1, -1, 23},
}};

inline constexpr std::array<PointList<4>, POINT_COUNT> ADJACENT{{
    {1, 9},      {0, 2, 4},        {1, 14},     {4, 10},     {1, 3, 5, 7},   {4, 13},
    {7, 11},     {4, 6, 8},        {7, 12},     {0, 10, 21}, {3, 9, 11, 18}, {6, 10, 15},
    {8, 13, 17}, {5, 12, 14, 20},  {2, 13, 23}, {11, 16},    {15, 17, 19},   {12, 16},
    {10, 19},    {16, 18, 20, 22}, {13, 19},    {9, 22},     {19, 21, 23},   {14, 22},
}};

// The 16 mills: rows of three first, then columns of three, each listed along its line.
inline constexpr std::array<Line, 16> LINES{{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {9, 10, 11},
    {12, 13, 14},
    {15, 16, 17},
    {18, 19, 20},
    {21, 22, 23},
    {0, 9, 21},
    {3, 10, 18},
    {6, 11, 15},
    {1, 4, 7},
    {16, 19, 22},
    {8, 12, 17},
    {5, 13, 20},
    {2, 14, 23},
}};

inline constexpr PointList<POINT_COUNT> ALL_POINTS{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

constexpr Grid quarterTurn(const Grid& g) {
    Grid t{};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            t[r][c] = g[c][6 - r];
    return t;
}

constexpr Grid mirror(const Grid& g) {
    Grid m{};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            m[r][c] = g[r][6 - c];
    return m;
}

// The 8 symmetries of the square: identity, three successive quarter turns, then the mirror of
// each. Image k of a board holds on point p what the board holds on point swaps[k][p].
constexpr std::array<Permutation, 8> deriveSwaps() {
    std::array<Grid, 8> grids{};
    grids[0] = LAYOUT;
    for (int k = 1; k < 4; ++k)
        grids[k] = quarterTurn(grids[k - 1]);
    for (int k = 0; k < 4; ++k)
        grids[k + 4] = mirror(grids[k]);

    std::array<Permutation, 8> swaps{};
    for (std::size_t k = 0; k < grids.size(); ++k)
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c)
                if (LAYOUT[r][c] != -1) swaps[k][LAYOUT[r][c]] = grids[k][r][c];
    return swaps;
}

// The two mills through each point, in the order of LINES (row mill first).
constexpr std::array<std::array<Line, 2>, POINT_COUNT> deriveCompactLines() {
    std::array<std::array<Line, 2>, POINT_COUNT> compact{};
    std::array<int, POINT_COUNT> filled{};
    for (const Line& line : LINES)
        for (int p : line)
            compact[p][filled[p]++] = line;
    return compact;
}

// Per content c and point q, the value that c on q adds to the board digits of each image k:
// c times 3 to the power (23 - position of q in image k). An image's code is then a sum over
// the points, without building the image; the row of EMPTY is all zero.
using ImageDigits = std::array<std::array<std::array<std::int64_t, 8>, POINT_COUNT>, 3>;

constexpr ImageDigits deriveImageDigits(const std::array<Permutation, 8>& swaps) {
    ImageDigits digits{};
    for (std::size_t k = 0; k < swaps.size(); ++k) {
        std::int64_t power = 1;
        for (int p = POINT_COUNT - 1; p >= 0; --p) {
            for (int content = 0; content < 3; ++content)
                digits[content][swaps[k][p]][k] = content * power;
            power *= 3;
        }
    }
    return digits;
}

}  // namespace topology
}  // namespace Tolvane
