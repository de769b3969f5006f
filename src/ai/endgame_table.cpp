/*
 * Numbers the positions of one table and reads its bytes back as values. An index has two digits:
 * the rank of the mover's set, then, in base opponentSets_, the rank of the opponent's set among
 * the points left free. index() and pointsAt() must stay exact inverses and agree with forEach's
 * order, because the generator starts its counters in that order and later reaches them through
 * both.
 */
#include "ai/endgame_table.h"

#include <bit>

namespace Tolvane {

EndgameTable::EndgameTable(int mover, int opponent)
    : mover_(mover),
      opponent_(opponent),
      opponentSets_(choose(POINT_COUNT - mover, opponent)),
      entries_(static_cast<std::size_t>(choose(POINT_COUNT, mover)) * opponentSets_, 0) {}

std::uint32_t EndgameTable::rank(Mask points) {
    std::uint32_t r = 0;
    int i = 1;
    // For points 0, 2 and 3: C(0,1) + C(2,2) + C(3,3) = 0 + 1 + 1 = 2.
    for (; points != 0; points &= points - 1)
        r += endgame::BINOMIAL[std::countr_zero(points)][i++];
    return r;
}

std::size_t EndgameTable::index(Mask own, Mask other) const {
    // The opponent's points renumbered among the free ones: each moves down by the side to
    // move's points below it.
    std::uint32_t otherRank = 0;
    int i = 1;
    for (; other != 0; other &= other - 1) {
        const Mask below = (other & (~other + 1)) - 1;
        otherRank += endgame::BINOMIAL[std::countr_zero(other) - bitCount(own & below)][i++];
    }
    return static_cast<std::size_t>(rank(own)) * opponentSets_ + otherRank;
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
    const Mask own = unrank(static_cast<std::uint32_t>(index / opponentSets_), mover_, POINT_COUNT);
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
