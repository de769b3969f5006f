#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/position.h"

// One endgame table: the exact value of every position of the moving stage with a given number
// of pieces for the side to move and for its opponent, nothing in hand. Positions that differ
// only by a symmetry of the board share one entry, as they share one canonical code in the
// search: a position is numbered by the class of the side to move's points under the board's
// symmetries, and then by the opponent's points among the free ones, seen in the image that
// takes the side to move's points to their class's representative. Colours need no entries of
// their own: a table is seen from the side to move, whichever colour it is.
namespace Tolvane {

// The result for the side to move with perfect play on both sides.
enum class TableResult : std::uint8_t { DRAWN, WON, LOST };

struct TableValue {
    TableResult result = TableResult::DRAWN;
    int plies = 0;  // turns of both sides until the loser is down to two or has no step; 0 drawn

    friend bool operator==(const TableValue&, const TableValue&) = default;
};

namespace endgame {

using Binomials = std::array<std::array<std::uint32_t, POINT_COUNT + 1>, POINT_COUNT + 1>;

constexpr Binomials deriveBinomials() {
    Binomials c{};
    for (int n = 0; n <= POINT_COUNT; ++n) {
        c[n][0] = 1;
        for (int k = 1; k <= n; ++k)
            c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
    }
    return c;
}

// BINOMIAL[n][k]: the number of k-point sets among n points; 0 when k > n.
inline constexpr Binomials BINOMIAL = deriveBinomials();

}  // namespace endgame

class EndgameTable {
public:
    // The longest distance an entry can hold.
    static constexpr int MAX_PLIES = 254;

    // A table of `mover` and `opponent` pieces (3 to 9 each), every entry drawn.
    EndgameTable(int mover, int opponent);

    int mover() const { return mover_; }
    int opponent() const { return opponent_; }
    // The entries, one byte each. Where the side to move's points are symmetric themselves,
    // images of one position fall into one class with different numbers: only the smallest
    // image's entry is used, so a few entries hold nothing.
    std::size_t size() const { return entries_.size(); }
    // The positions told apart, one entry each: the entries that are used.
    std::size_t positions() const { return positions_; }

    // The index of the position with the side to move on `own` and its opponent on `other`,
    // or of any of its images; assumes the table's counts on disjoint points.
    std::size_t index(Mask own, Mask other) const;
    // The position of an index that index() gives or forEach visits, as the table sees it:
    // the side to move's points and its opponent's.
    struct Points {
        Mask own;
        Mask other;
    };
    Points pointsAt(std::size_t index) const;
    // Calls visit(index, own, other) for every position the table tells apart, once, in the
    // order of its index.
    template <class Visit>
    void forEach(Visit&& visit) const;

    TableValue at(std::size_t index) const { return decode(entries_[index]); }
    // The value of `position`; assumes its stage and counts are the table's.
    TableValue valueOf(const Position& position) const {
        return at(index(position.own(), position.opponent()));
    }

    // For the generator: an entry is 0 drawn (or not yet known), else the distance plus one,
    // whose parity tells a win (odd plies) from a loss (even plies).
    std::uint8_t entry(std::size_t index) const { return entries_[index]; }
    void setEntry(std::size_t index, std::uint8_t entry) { entries_[index] = entry; }

    // The number of k-point sets among n points, for n up to 24.
    static std::uint32_t choose(int n, int k) { return endgame::BINOMIAL[n][k]; }

private:
    // The side to move's points of one class: the smallest of their images, and the
    // symmetries that leave it as it is (bit k for image k; bit 0 always).
    struct OwnClass {
        Mask points;
        std::uint8_t symmetric;
    };
    // Per set of the side to move's points, by rank: its class, and an image that takes it
    // to the class's points.
    struct Placement {
        std::uint32_t ownClass;
        std::uint8_t symmetry;
    };

    static TableValue decode(std::uint8_t entry);
    // The rank of a set of points among all sets of its size, in ascending order of their
    // masks (colexicographic), which is the order Gosper's hack walks them in.
    static std::uint32_t rank(Mask points);
    // The set of `size` points among the first `n` whose rank is `r`.
    static Mask unrank(std::uint32_t r, int size, int n);
    // The rank of `other` among the sets of its size of the points that `own` leaves free.
    static std::uint32_t rankAmongFree(Mask own, Mask other);
    // The smallest image of `other` under the symmetries in `symmetric`.
    static Mask smallestImage(Mask other, std::uint8_t symmetric);

    int mover_;
    int opponent_;
    std::uint32_t opponentSets_;  // sets of the opponent's points among the free ones
    std::vector<OwnClass> classes_;
    std::vector<Placement> placements_;
    std::size_t positions_ = 0;
    std::vector<std::uint8_t> entries_;
};

namespace endgame {

// The next larger mask with as many points (Gosper's hack).
inline Mask nextSet(Mask set) {
    const Mask lowest = set & (~set + 1);
    const Mask ripple = set + lowest;
    return ripple | (((set ^ ripple) / lowest) >> 2);
}

// The mask whose i-th point is the i-th free point, for each point i of `compact`.
inline Mask spread(Mask compact, const std::array<int, POINT_COUNT>& freePoints) {
    Mask mask = 0;
    for (; compact != 0; compact &= compact - 1)
        mask |= bitOf(freePoints[static_cast<std::size_t>(std::countr_zero(compact))]);
    return mask;
}

}  // namespace endgame

template <class Visit>
void EndgameTable::forEach(Visit&& visit) const {
    std::size_t index = 0;
    const int freeCount = POINT_COUNT - mover_;
    const Mask lastOther = ((Mask{1} << opponent_) - 1) << (freeCount - opponent_);
    for (const OwnClass& ownClass : classes_) {
        std::array<int, POINT_COUNT> freePoints{};
        int n = 0;
        for (int p = 0; p < POINT_COUNT; ++p)
            if (!(ownClass.points >> p & 1)) freePoints[static_cast<std::size_t>(n++)] = p;
        for (Mask compact = (Mask{1} << opponent_) - 1;; compact = endgame::nextSet(compact)) {
            const Mask other = endgame::spread(compact, freePoints);
            // A symmetric class's other images are numbered apart but never used.
            if (ownClass.symmetric == 1 || smallestImage(other, ownClass.symmetric) == other)
                visit(index, ownClass.points, other);
            ++index;
            if (compact == lastOther) break;
        }
    }
}

}  // namespace Tolvane
