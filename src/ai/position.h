#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "rules/global.h"
#include "rules/state.h"
#include "rules/topology.h"

// The search's own form of a position: one bit per point for each side, so that a turn is a
// few mask operations and a position is copied, not tried in place and undone. Its codes and
// successors are those of State; the tests hold the two to each other.
namespace Tolvane {

using Mask = std::uint32_t;

inline constexpr Mask bitOf(int point) {
    return Mask{1} << point;
}

// The number of points in `mask`. A processor's own instruction where the build may use it;
// elsewhere a few shifts and adds, which beat the library call a generic x86-64 build makes
// of std::popcount many times over in the search.
inline constexpr int bitCount(Mask mask) {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(__i386__))
    return std::popcount(mask);
#else
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    return static_cast<int>((((mask + (mask >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
#endif
}

namespace masks {

inline constexpr Mask ALL = (Mask{1} << POINT_COUNT) - 1;

constexpr Mask lineMask(const Line& line) {
    return bitOf(line[0]) | bitOf(line[1]) | bitOf(line[2]);
}

constexpr std::array<Mask, 16> deriveLines() {
    std::array<Mask, 16> lines{};
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = lineMask(State::lines_[i]);
    return lines;
}

constexpr std::array<Mask, POINT_COUNT> deriveNeighbours() {
    std::array<Mask, POINT_COUNT> neighbours{};
    for (int p = 0; p < POINT_COUNT; ++p)
        for (int q : State::adjacent_[p])
            neighbours[p] |= bitOf(q);
    return neighbours;
}

// Per point, the other two points of each of its two mills.
constexpr std::array<std::array<Mask, 2>, POINT_COUNT> deriveMillPartners() {
    std::array<std::array<Mask, 2>, POINT_COUNT> partners{};
    for (int p = 0; p < POINT_COUNT; ++p)
        for (int m = 0; m < 2; ++m)
            partners[p][m] = lineMask(State::compactLines_[p][m]) & ~bitOf(p);
    return partners;
}

inline constexpr std::array<Mask, 16> LINES = deriveLines();
inline constexpr std::array<Mask, POINT_COUNT> NEIGHBOURS = deriveNeighbours();
inline constexpr std::array<std::array<Mask, 2>, POINT_COUNT> MILL_PARTNERS = deriveMillPartners();

// Whether a side that holds `pieces` has a mill through point `to`.
inline bool closesMill(Mask pieces, int to) {
    for (Mask partners : MILL_PARTNERS[to])
        if ((pieces & partners) == partners) return true;
    return false;
}

// The pieces of `pieces` that a mill of the other side may take: those in no mill, or all of
// them when every one stands in a mill.
inline Mask removableOf(Mask pieces) {
    Mask inMill = 0;
    for (Mask line : LINES)
        if ((pieces & line) == line) inMill |= line;
    const Mask unprotected = pieces & ~inMill;
    return unprotected != 0 ? unprotected : pieces;
}

}  // namespace masks

// One turn of the side to move packed for the search's tables: a placement (from -1) or a
// step, and the removal it earns.
struct PackedTurn {
    std::int8_t from;
    std::int8_t to;
    std::int8_t removed;  // -1 when the turn closes no mill
};

// Every turn of a position fits: at most 63 steps (three flying pieces, 21 empty points) or 24
// placements, each with at most 9 removals.
inline constexpr int MAX_TURNS = 63 * 9;

struct Position {
    Mask white = 0;
    Mask black = 0;
    Side turn = Side::White;
    int placed = 0;  // placements by both sides; 18 or more is the moving phase

    // Assumes a code that State::serialize or State::getUniqueState produced.
    static Position fromCode(std::int64_t code);
    // State::serialize of this position.
    std::int64_t code() const;

    bool isMoving() const { return placed >= 18; }
    Mask own() const { return turn == Side::White ? white : black; }
    Mask opponent() const { return turn == Side::White ? black : white; }
    Mask empty() const { return masks::ALL & ~(white | black); }
    int ownCount() const { return bitCount(own()); }
    // The side to move has lost before it plays: two pieces left while moving.
    bool isDownToTwo() const { return isMoving() && ownCount() <= 2; }

    // The position after `turn`, with the other side to move.
    Position after(const PackedTurn& t) const;

    // Writes every turn of the side to move into `turns`, in State's candidate order (points
    // ascending, destinations ascending, removals ascending), and returns how many.
    int turns(PackedTurn* out) const;

    // Whether the side to move has a turn that removes a piece, and one that does not.
    struct TurnKinds {
        bool plain = false;
        bool removal = false;
    };
    TurnKinds turnKinds() const;

    // The opposing pieces that a mill lets the side to move take.
    Mask removable() const;
};

// The board's symmetries, image 0 the board itself, and the image of `mask` under symmetry
// `symmetry`: on each point p what `mask` holds on State::swaps_[symmetry][p].
inline constexpr int SYMMETRIES = 8;
Mask imageOf(Mask mask, int symmetry);

// The canonical code of a position (State::getUniqueState) and the image that has it.
struct Canonical {
    std::int64_t code;
    Position image;
};
Canonical canonical(const Position& position);

}  // namespace Tolvane
