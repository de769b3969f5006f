#include "ai/position.h"

#include <algorithm>

#include "rules/code_runs.h"

namespace Tolvane {

using Global::BLACK;
using Global::WHITE;

namespace {

// The board split into three bytes of eight points each; per byte value and symmetry k, what
// those pieces add to image k: its board digits (one colour's digit 1; the other's is twice
// that) and its bits. An image's code is then six look-ups per symmetry.
constexpr int CHUNKS = 3;

template <class T>
using ChunkTable = std::array<std::array<std::array<T, SYMMETRIES>, 256>, CHUNKS>;

// Where image k puts the piece on point q: the p with swaps_[k][p] == q.
constexpr std::array<Permutation, SYMMETRIES> deriveDestinations() {
    std::array<Permutation, SYMMETRIES> destinations{};
    for (int k = 0; k < SYMMETRIES; ++k)
        for (int p = 0; p < POINT_COUNT; ++p)
            destinations[k][State::swaps_[k][p]] = p;
    return destinations;
}

constexpr std::int64_t digitValue(int point) {
    std::int64_t power = 1;
    for (int i = point; i < POINT_COUNT - 1; ++i)
        power *= 3;
    return power;
}

// Per chunk, byte value and symmetry: the sum of `of(p)` over the points p that image k puts
// the byte's pieces on. Filled as the program starts, not at compile time: stored in the
// program, the two tables would add 72 kB to the page's download; they read as fast either way.
template <class T, class Of>
ChunkTable<T> deriveChunkTable(Of of) {
    constexpr std::array<Permutation, SYMMETRIES> to = deriveDestinations();
    ChunkTable<T> table{};
    for (int c = 0; c < CHUNKS; ++c)
        for (int byte = 0; byte < 256; ++byte)
            for (int k = 0; k < SYMMETRIES; ++k)
                for (int i = 0; i < 8; ++i)
                    if (byte >> i & 1) table[c][byte][k] += of(to[k][8 * c + i]);
    return table;
}

const ChunkTable<std::int64_t> DIGITS = deriveChunkTable<std::int64_t>(digitValue);
const ChunkTable<Mask> IMAGES = deriveChunkTable<Mask>(bitOf);

constexpr int byteOf(Mask mask, int chunk) {
    return static_cast<int>(mask >> (8 * chunk) & 0xFF);
}

// State's code layout around the board digits.
std::int64_t withTurnAndPlacements(std::int64_t boardDigits, Side turn, int placed) {
    return (boardDigits * 2 + (turn == Side::Black)) * 10 + placed / 2;
}

int lowestPoint(Mask mask) {
    return std::countr_zero(mask);
}

}  // namespace

namespace {

// The pieces of a run of six points as masks, the run's first point in bit 0, by the run's
// six board digits (rules/code_runs.h), so that decoding a code takes four divisions, not 24.
struct RunPieces {
    std::uint8_t white = 0;
    std::uint8_t black = 0;
};

constexpr std::array<RunPieces, code_runs::CONTENTS> deriveRunPieces() {
    std::array<RunPieces, code_runs::CONTENTS> runs{};
    for (int contents = 0; contents < code_runs::CONTENTS; ++contents) {
        const code_runs::Run& run = code_runs::RUNS[static_cast<std::size_t>(contents)];
        for (int i = 0; i < code_runs::LENGTH; ++i) {
            const auto bit = static_cast<std::uint8_t>(1 << i);
            if (run.points[i] == WHITE) runs[contents].white |= bit;
            if (run.points[i] == BLACK) runs[contents].black |= bit;
        }
    }
    return runs;
}

constexpr std::array<RunPieces, code_runs::CONTENTS> RUN_PIECES = deriveRunPieces();

}  // namespace

Position Position::fromCode(std::int64_t code) {
    Position position;
    position.placed = static_cast<int>(code % 10) * 2;
    code /= 10;
    position.turn = code % 2 == 0 ? Side::White : Side::Black;
    code /= 2;
    // The board's digits six points at a time, the last points' in the lowest digits.
    for (int first = POINT_COUNT - code_runs::LENGTH; first >= 0; first -= code_runs::LENGTH) {
        const RunPieces& pieces = RUN_PIECES[static_cast<std::size_t>(code % code_runs::CONTENTS)];
        position.white |= Mask{pieces.white} << first;
        position.black |= Mask{pieces.black} << first;
        code /= code_runs::CONTENTS;
    }
    // White has placed as many pieces as Black when White is to move, one more otherwise.
    if (position.turn == Side::Black) ++position.placed;
    return position;
}

std::int64_t Position::code() const {
    std::int64_t digits = 0;
    for (int p = 0; p < POINT_COUNT; ++p)
        digits = digits * 3 + ((white >> p & 1) ? WHITE : (black >> p & 1) ? BLACK : 0);
    return withTurnAndPlacements(digits, turn, placed);
}

Position Position::after(const PackedTurn& t) const {
    Position next = *this;
    Mask& mover = turn == Side::White ? next.white : next.black;
    Mask& other = turn == Side::White ? next.black : next.white;
    if (t.from >= 0)
        mover &= ~bitOf(t.from);
    else
        ++next.placed;
    mover |= bitOf(t.to);
    if (t.removed >= 0) other &= ~bitOf(t.removed);
    next.turn = Tolvane::opponent(turn);
    return next;
}

Mask Position::removable() const {
    return masks::removableOf(opponent());
}

namespace {

// Calls step(from, to, ownAfter) for each placement (from -1) or step of the side to move, in
// State's candidate order, until it returns true; says whether it did.
template <class Step>
bool walkSteps(const Position& position, Step&& step) {
    const Mask mine = position.own();
    const Mask free = position.empty();
    if (!position.isMoving()) {
        for (Mask to = free; to != 0; to &= to - 1)
            if (step(-1, lowestPoint(to), mine | (to & -to))) return true;
        return false;
    }
    // A side with exactly three pieces flies to any empty point.
    const bool flying = bitCount(mine) == 3;
    for (Mask from = mine; from != 0; from &= from - 1) {
        const int f = lowestPoint(from);
        const Mask rest = mine & ~bitOf(f);
        for (Mask to = flying ? free : masks::NEIGHBOURS[f] & free; to != 0; to &= to - 1)
            if (step(f, lowestPoint(to), rest | (to & -to))) return true;
    }
    return false;
}

}  // namespace

int Position::turns(PackedTurn* out) const {
    const Mask takeable = removable();
    int n = 0;
    // One candidate, or one per removable piece when it closes a mill; a mill against a side
    // with no piece left gives none.
    walkSteps(*this, [&](int from, int to, Mask mineAfter) {
        const auto turn = [&](int removed) {
            out[n++] = PackedTurn{static_cast<std::int8_t>(from), static_cast<std::int8_t>(to),
                                  static_cast<std::int8_t>(removed)};
        };
        if (!masks::closesMill(mineAfter, to))
            turn(-1);
        else
            for (Mask r = takeable; r != 0; r &= r - 1)
                turn(lowestPoint(r));
        return false;
    });
    return n;
}

Position::TurnKinds Position::turnKinds() const {
    const bool canRemove = opponent() != 0;
    TurnKinds kinds;
    // Stops once nothing more can be learnt.
    walkSteps(*this, [&](int, int to, Mask mineAfter) {
        if (masks::closesMill(mineAfter, to))
            kinds.removal = kinds.removal || canRemove;
        else
            kinds.plain = true;
        return kinds.plain && (kinds.removal || !canRemove);
    });
    return kinds;
}

Mask imageOf(Mask mask, int symmetry) {
    return IMAGES[0][byteOf(mask, 0)][symmetry] | IMAGES[1][byteOf(mask, 1)][symmetry] |
           IMAGES[2][byteOf(mask, 2)][symmetry];
}

Canonical canonical(const Position& position) {
    std::array<std::int64_t, SYMMETRIES> digits{};
    for (int c = 0; c < CHUNKS; ++c) {
        const std::array<std::int64_t, SYMMETRIES>& white = DIGITS[c][byteOf(position.white, c)];
        const std::array<std::int64_t, SYMMETRIES>& black = DIGITS[c][byteOf(position.black, c)];
        for (int k = 0; k < SYMMETRIES; ++k)
            digits[k] += white[k] + 2 * black[k];
    }
    // Equal digits mean equal images, so the first smallest will do.
    const int k = static_cast<int>(std::min_element(digits.begin(), digits.end()) - digits.begin());
    Position image = position;
    image.white = imageOf(position.white, k);
    image.black = imageOf(position.black, k);
    return {withTurnAndPlacements(digits[k], position.turn, position.placed), image};
}

}  // namespace Tolvane
