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

// One side's counts. `hand` is its pieces still to place; `flying` says it may fly.
std::array<std::int16_t, TERM_COUNT> countSide(Mask own, Mask other, int hand, bool flying) {
    std::array<std::int16_t, TERM_COUNT> terms{};
    const Mask free = masks::ALL & ~(own | other);
    add(terms, Term::PIECES, bitCount(own) + hand);

    // 1. The lines: mills, twos open and dead, and the open twos the next turn can close.
    Mask inMill = 0;
    for (const Mask line : masks::LINES) {
        const int mine = bitCount(own & line);
        if (mine == 3) {
            add(terms, Term::MILLS, 1);
            inMill |= line;
        } else if (mine == 2 && (free & line) != 0) {
            add(terms, Term::OPEN_TWOS, 1);
            const int gap = std::countr_zero(free & line);
            const bool reachable =
                hand > 0 || flying || (masks::NEIGHBOURS[gap] & own & ~line) != 0;
            if (reachable) add(terms, Term::CLOSABLE, 1);
        } else if (mine == 2) {
            add(terms, Term::DEAD_TWOS, 1);
        }
    }

    // 2. While placing: free points whose two lines each hold one own piece and nothing else.
    if (hand > 0) {
        for (Mask f = free; f != 0; f &= f - 1) {
            const int point = std::countr_zero(f);
            const auto opens = [&](Mask partners) {
                return bitCount(own & partners) == 1 && (other & partners) == 0;
            };
            if (opens(masks::MILL_PARTNERS[point][0]) && opens(masks::MILL_PARTNERS[point][1]))
                add(terms, Term::FORKS, 1);
        }
    }
    if (flying) return terms;

    // 3. Steps: each piece's free neighbours, the pieces with none, and the mills a piece can
    // open and close again, or leave for another.
    int steps = 0;
    for (Mask o = own; o != 0; o &= o - 1) {
        const int point = std::countr_zero(o);
        const Mask exits = masks::NEIGHBOURS[point] & free;
        const int count = bitCount(exits);
        steps += count;
        if (count == 0) add(terms, Term::BLOCKED, 1);
        if ((inMill >> point & 1) == 0 || count == 0) continue;
        add(terms, Term::SHUTTLES, 1);
        const Mask rest = own & ~bitOf(point);
        for (Mask e = exits; e != 0; e &= e - 1) {
            const int to = std::countr_zero(e);
            for (const Mask partners : masks::MILL_PARTNERS[to])
                if ((rest & partners) == partners) add(terms, Term::DOUBLE_MILLS, 1);
        }
    }
    add(terms, Term::MOBILITY, steps);
    if (own != 0 && steps == 0) add(terms, Term::NO_STEP, 1);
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
    const auto side = [&](bool white) {
        const Mask own = white ? position.white : position.black;
        const Mask other = white ? position.black : position.white;
        const bool flying = moving && bitCount(own) == 3;
        return countSide(own, other, moving ? 0 : inHand(position.placed, white), flying);
    };
    const bool whiteToMove = position.turn == WHITE;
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
