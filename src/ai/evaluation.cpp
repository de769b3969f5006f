#include "ai/evaluation.h"

#include <algorithm>
#include <bit>

#include "ai/evaluation_weights.h"

namespace Tolvane {

using Global::WHITE;

namespace {

// Pieces still to place: White places first, so it has placed the odd one of an odd count.
int inHand(int placed, bool white) {
    const int own = white ? (placed + 1) / 2 : placed / 2;
    return std::max(0, 9 - own);
}

void add(std::array<std::int16_t, TERM_COUNT>& terms, Term term, int amount) {
    terms[static_cast<int>(term)] =
        static_cast<std::int16_t>(terms[static_cast<int>(term)] + amount);
}

// The 16 lines seen slot by slot: bit i of slot s stands for the point LINES[i][s]. Every line
// is listed along itself, so its two steps join slots 0 and 1, and 1 and 2, and those 32 steps
// are every step of the board: the counts of all lines and all steps are then a few masks.
using LineMask = std::uint32_t;  // 16 bits, one per line
constexpr int SLOTS = 3;

// Per slot, chunk of eight points and byte value: the lines whose point in that slot the byte
// holds.
constexpr std::array<std::array<std::array<std::uint16_t, 256>, 3>, SLOTS> deriveGather() {
    std::array<std::array<std::array<std::uint16_t, 256>, 3>, SLOTS> gather{};
    for (int s = 0; s < SLOTS; ++s)
        for (int c = 0; c < 3; ++c)
            for (int byte = 0; byte < 256; ++byte)
                for (std::size_t i = 0; i < State::lines_.size(); ++i) {
                    const int point = State::lines_[i][s];
                    if (point / 8 == c && (byte >> (point % 8) & 1))
                        gather[s][c][byte] =
                            static_cast<std::uint16_t>(gather[s][c][byte] | 1 << i);
                }
    return gather;
}

// Per slot, half of the 16 lines and byte value: the points in that slot of those lines.
constexpr std::array<std::array<std::array<Mask, 256>, 2>, SLOTS> deriveScatter() {
    std::array<std::array<std::array<Mask, 256>, 2>, SLOTS> scatter{};
    for (int s = 0; s < SLOTS; ++s)
        for (int h = 0; h < 2; ++h)
            for (int byte = 0; byte < 256; ++byte)
                for (int i = 0; i < 8; ++i)
                    if (byte >> i & 1) scatter[s][h][byte] |= bitOf(State::lines_[8 * h + i][s]);
    return scatter;
}

constexpr auto GATHER = deriveGather();
constexpr auto SCATTER = deriveScatter();

// The steps between neighbouring slots of the lines are exactly the board's.
constexpr bool stepsAreTheLines() {
    std::array<Mask, POINT_COUNT> neighbours{};
    for (const Line& line : State::lines_)
        for (int s = 0; s + 1 < SLOTS; ++s) {
            neighbours[line[s]] |= bitOf(line[s + 1]);
            neighbours[line[s + 1]] |= bitOf(line[s]);
        }
    return neighbours == masks::NEIGHBOURS;
}
static_assert(stepsAreTheLines());

struct Slots {
    LineMask slot[SLOTS];
};

Slots slotsOf(Mask points) {
    Slots out{};
    for (int s = 0; s < SLOTS; ++s)
        out.slot[s] = GATHER[s][0][points & 0xFF] | GATHER[s][1][points >> 8 & 0xFF] |
                      GATHER[s][2][points >> 16 & 0xFF];
    return out;
}

Mask pointsOf(LineMask lines, int slot) {
    return SCATTER[slot][0][lines & 0xFF] | SCATTER[slot][1][lines >> 8 & 0xFF];
}

// Points on lines of `lines` (rows or columns alone, so each point is on one of them at most).
Mask pointsOnLines(LineMask lines) {
    return pointsOf(lines, 0) | pointsOf(lines, 1) | pointsOf(lines, 2);
}

// A side with nothing left to place and fewer liberties than this is cramped.
constexpr int CRAMPED_BELOW = 3;

constexpr LineMask ROWS = 0x00FF;  // LINES lists the eight rows first, then the eight columns
constexpr LineMask COLUMNS = 0xFF00;

// One side's counts, from its pieces and the other's, and both as slots of the lines. `hand` is
// its pieces still to place; `flying` says it may fly.
std::array<std::int16_t, TERM_COUNT> countSide(Mask own, Mask other, const Slots& mine,
                                               const Slots& theirs, int hand, bool flying) {
    std::array<std::int16_t, TERM_COUNT> terms{};
    const Mask free = masks::ALL & ~(own | other);
    add(terms, Term::PIECES, bitCount(own) + hand);

    // 1. The lines: mills, twos open and dead, and the open twos the next turn can close.
    Slots gaps{};
    for (int s = 0; s < SLOTS; ++s)
        gaps.slot[s] = ~(mine.slot[s] | theirs.slot[s]) & (ROWS | COLUMNS);
    const LineMask a = mine.slot[0], b = mine.slot[1], c = mine.slot[2];
    const LineMask mills = a & b & c;
    const LineMask twos = ((a & b) | (a & c) | (b & c)) & ~mills;
    const LineMask anyGap = gaps.slot[0] | gaps.slot[1] | gaps.slot[2];
    const LineMask open = twos & anyGap;
    add(terms, Term::MILLS, bitCount(mills));
    add(terms, Term::OPEN_TWOS, bitCount(open));
    add(terms, Term::DEAD_TWOS, bitCount(twos & ~anyGap));
    if (hand > 0 || flying) {
        add(terms, Term::CLOSABLE, bitCount(open));
    } else {
        for (LineMask l = open; l != 0; l &= l - 1) {
            const Mask line = masks::LINES[std::countr_zero(l)];
            const int gap = std::countr_zero(free & line);
            if ((masks::NEIGHBOURS[gap] & own & ~line) != 0) add(terms, Term::CLOSABLE, 1);
        }
    }

    // 2. While placing: free points whose row and column each hold one own piece and nothing
    // else.
    if (hand > 0) {
        const LineMask single =
            (a | b | c) & ~twos & ~mills & ~(theirs.slot[0] | theirs.slot[1] | theirs.slot[2]);
        const Mask forks = free & pointsOnLines(single & ROWS) & pointsOnLines(single & COLUMNS);
        add(terms, Term::FORKS, bitCount(forks));
    }
    if (flying) return terms;

    // 3. Steps, along the lines: to the middle slot from either end, and from it to both.
    const LineMask ga = gaps.slot[0], gb = gaps.slot[1], gc = gaps.slot[2];
    const int steps = bitCount(a & gb) + bitCount(b & ga) + bitCount(b & gc) + bitCount(c & gb);
    const Mask movable = pointsOf(gb, 0) | pointsOf(ga | gc, 1) | pointsOf(gb, 2);
    add(terms, Term::MOBILITY, steps);
    add(terms, Term::BLOCKED, bitCount(own & ~movable));
    if (own != 0 && steps == 0) add(terms, Term::NO_STEP, 1);

    // The free points the side can step to: the fewer, the sooner the other side fills them
    // all, and a blockade is the sharper the fewer are left, so the last few count again.
    const Mask liberties = pointsOf((a | c) & gb, 1) | pointsOf(b & ga, 0) | pointsOf(b & gc, 2);
    const int room = bitCount(liberties);
    add(terms, Term::LIBERTIES, room);
    if (hand == 0 && room < CRAMPED_BELOW) add(terms, Term::CRAMPED, CRAMPED_BELOW - room);

    // 4. Mills a piece can open and close again, or leave for another.
    const Mask inMill = pointsOnLines(mills & ROWS) | pointsOnLines(mills & COLUMNS);
    const Mask shuttles = own & inMill & movable;
    add(terms, Term::SHUTTLES, bitCount(shuttles));
    for (Mask o = shuttles; o != 0; o &= o - 1) {
        const int point = std::countr_zero(o);
        const Mask rest = own & ~bitOf(point);
        for (Mask e = masks::NEIGHBOURS[point] & free; e != 0; e &= e - 1) {
            const int to = std::countr_zero(e);
            for (const Mask partners : masks::MILL_PARTNERS[to])
                if ((rest & partners) == partners) add(terms, Term::DOUBLE_MILLS, 1);
        }
    }
    return terms;
}

}  // namespace

Stage stageOf(const Position& position) {
    if (!position.isMoving()) return Stage::PLACING;
    const bool three = bitCount(position.white) == 3 || bitCount(position.black) == 3;
    return three ? Stage::FLYING : Stage::MOVING;
}

Terms countTerms(const Position& position) {
    const bool moving = position.isMoving();
    const Slots whiteSlots = slotsOf(position.white);
    const Slots blackSlots = slotsOf(position.black);
    const auto side = [&](bool white) {
        const Mask own = white ? position.white : position.black;
        const Mask other = white ? position.black : position.white;
        const bool flying = moving && bitCount(own) == 3;
        return countSide(own, other, white ? whiteSlots : blackSlots,
                         white ? blackSlots : whiteSlots,
                         moving ? 0 : inHand(position.placed, white), flying);
    };
    const bool whiteToMove = position.turn == Side::White;
    return {stageOf(position), side(whiteToMove), side(!whiteToMove)};
}

int weigh(const Terms& terms, const EvaluationWeights& weights) {
    const StageWeights& w = weights[static_cast<int>(terms.stage)];
    int value = w.tempo;
    for (int t = 0; t < TERM_COUNT; ++t)
        value += w.mover[t] * terms.mover[t] - w.opponent[t] * terms.opponent[t];
    return std::clamp(value, -EVALUATION_BOUND, EVALUATION_BOUND);
}

int evaluate(const Position& position) {
    return weigh(countTerms(position), EVALUATION_WEIGHTS);
}

}  // namespace Tolvane
