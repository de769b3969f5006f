#include "ai/endgame_table.h"

#include <algorithm>
#include <bit>

namespace Tolvane {

EndgameTable::EndgameTable(int mover, int opponent)
    : mover_(mover),
      opponent_(opponent),
      opponentSets_(choose(POINT_COUNT - mover, opponent)),
      placements_(choose(POINT_COUNT, mover)) {
    // 1. The classes of the side to move's points, each first met at its smallest image, since
    // the sets are walked in ascending order of their masks.
    const Mask last = ((Mask{1} << mover) - 1) << (POINT_COUNT - mover);
    for (Mask own = (Mask{1} << mover) - 1;; own = endgame::nextSet(own)) {
        std::array<Mask, SYMMETRIES> images{};
        for (int k = 0; k < SYMMETRIES; ++k)
            images[k] = imageOf(own, k);
        const auto smallest =
            static_cast<int>(std::min_element(images.begin(), images.end()) - images.begin());
        const Mask points = images[smallest];
        if (points == own) {
            std::uint8_t symmetric = 0;
            for (int k = 0; k < SYMMETRIES; ++k)
                if (images[k] == own) symmetric |= static_cast<std::uint8_t>(1u << k);
            classes_.push_back({own, symmetric});
        }
        const std::uint32_t ownClass = points == own
                                           ? static_cast<std::uint32_t>(classes_.size() - 1)
                                           : placements_[rank(points)].ownClass;
        placements_[rank(own)] = {ownClass, static_cast<std::uint8_t>(smallest)};
        if (own == last) break;
    }

    // 2. One entry per class and opponent's set; the used ones counted.
    entries_.assign(classes_.size() * opponentSets_, 0);
    forEach([this](std::size_t, Mask, Mask) { ++positions_; });
}

std::uint32_t EndgameTable::rank(Mask points) {
    std::uint32_t r = 0;
    int i = 1;
    // For points 0, 2 and 3: C(0,1) + C(2,2) + C(3,3) = 0 + 1 + 1 = 2.
    for (; points != 0; points &= points - 1)
        r += endgame::BINOMIAL[std::countr_zero(points)][i++];
    return r;
}

std::uint32_t EndgameTable::rankAmongFree(Mask own, Mask other) {
    // Each of the opponent's points moves down by the side to move's points below it.
    std::uint32_t r = 0;
    int i = 1;
    for (; other != 0; other &= other - 1) {
        const Mask below = (other & (~other + 1)) - 1;
        r += endgame::BINOMIAL[std::countr_zero(other) - bitCount(own & below)][i++];
    }
    return r;
}

Mask EndgameTable::smallestImage(Mask other, std::uint8_t symmetric) {
    Mask smallest = other;
    for (int k = 1; k < SYMMETRIES; ++k)
        if (symmetric >> k & 1) smallest = std::min(smallest, imageOf(other, k));
    return smallest;
}

std::size_t EndgameTable::index(Mask own, Mask other) const {
    // Into the image that takes the side to move's points to their class's, then the smallest
    // of the images that leave those points as they are.
    const Placement placement = placements_[rank(own)];
    const OwnClass& ownClass = classes_[placement.ownClass];
    Mask seen = imageOf(other, placement.symmetry);
    if (ownClass.symmetric != 1) seen = smallestImage(seen, ownClass.symmetric);
    return static_cast<std::size_t>(placement.ownClass) * opponentSets_ +
           rankAmongFree(ownClass.points, seen);
}

Mask EndgameTable::unrank(std::uint32_t r, int size, int n) {
    // Greedy from the highest point down: the i-th point is the largest p with C(p, i) <= r.
    Mask points = 0;
    int p = n - 1;
    for (int i = size; i >= 1; --i) {
        // Stops at p = i - 1 at the latest, where C(p, i) is 0, so p never goes negative here.
        while (endgame::BINOMIAL[p][i] > r)
            --p;
        r -= endgame::BINOMIAL[p][i];
        points |= bitOf(p--);
    }
    return points;
}

EndgameTable::Points EndgameTable::pointsAt(std::size_t index) const {
    const Mask own = classes_[index / opponentSets_].points;
    std::array<int, POINT_COUNT> freePoints{};
    int n = 0;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (!(own >> p & 1)) freePoints[static_cast<std::size_t>(n++)] = p;
    const Mask compact =
        unrank(static_cast<std::uint32_t>(index % opponentSets_), opponent_, POINT_COUNT - mover_);
    return {own, endgame::spread(compact, freePoints)};
}

TableValue EndgameTable::decode(std::uint8_t entry) {
    if (entry == 0) return {};
    const int plies = entry - 1;
    // Entry 1 is a loss in 0 plies, entry 2 a win in 1.
    return {plies % 2 == 1 ? TableResult::WON : TableResult::LOST, plies};
}

}  // namespace Tolvane
