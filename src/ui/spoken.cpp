#include "ui/spoken.h"

#include <algorithm>
#include <vector>

#include "language/translate.h"
#include "rules/point_names.h"

namespace Tolvane::Spoken {

namespace {

constexpr int PIECES_PER_SIDE = 9;

std::string name(int point) {
    return std::string(pointName(point));
}

// Pieces `side` has still to place: White places first, so it has placed the larger half.
int inHand(const State& state, Side side) {
    if (state.isMovingPhase()) return 0;
    const int placed = state.getPiecesPlaced();
    return PIECES_PER_SIDE - (side == Side::White ? (placed + 1) / 2 : placed / 2);
}

std::string sideLine(const State& state, Side side) {
    // TRANSLATORS: pieces still to place, then pieces on the board.
    return compose(side == Side::White ? tr("White: %1$d in hand, %2$d on the board.")
                                       : tr("Black: %1$d in hand, %2$d on the board."),
                   inHand(state, side), state.count(side));
}

bool white(Side side) {
    return side == Side::White;
}

}  // namespace

std::string turn(Side side, int from, int to, int removed) {
    const bool w = white(side);
    if (to < 0)
        return compose(
            w ? tr("White removes the piece on %s.") : tr("Black removes the piece on %s."),
            name(removed));
    if (from < 0 && removed < 0)
        return compose(w ? tr("White places a piece on %s.") : tr("Black places a piece on %s."),
                       name(to));
    if (from < 0)
        // TRANSLATORS: a placement that closed a mill: the point placed on, the piece removed.
        return compose(w ? tr("White places a piece on %1$s and removes the piece on %2$s.")
                         : tr("Black places a piece on %1$s and removes the piece on %2$s."),
                       name(to), name(removed));
    if (removed < 0)
        return compose(
            w ? tr("White moves from %1$s to %2$s.") : tr("Black moves from %1$s to %2$s."),
            name(from), name(to));
    return compose(w ? tr("White moves from %1$s to %2$s and removes the piece on %3$s.")
                     : tr("Black moves from %1$s to %2$s and removes the piece on %3$s."),
                   name(from), name(to), name(removed));
}

std::string board(const State& state) {
    std::string words;
    for (const Side side : {Side::White, Side::Black}) {
        // In the order of the names: by column, then by row.
        std::vector<std::string> points;
        for (int p = 0; p < POINT_COUNT; ++p)
            if (state.getBoardAt(p) == pieceOf(side)) points.push_back(name(p));
        std::sort(points.begin(), points.end());
        if (!words.empty()) words += " ";
        if (points.empty()) {
            words += white(side) ? tr("White has no piece on the board.")
                                 : tr("Black has no piece on the board.");
            continue;
        }
        std::string list;
        for (std::size_t i = 0; i < points.size(); ++i)
            // TRANSLATORS: what separates the points of a list, as "a1, d2, g7".
            list += (i == 0 ? "" : tr(", ")) + points[i];
        const auto count = static_cast<std::uint64_t>(points.size());
        // TRANSLATORS: the pieces a side has on the board: their count, then their points.
        words += compose(
            white(side)
                ? trCounted("White has %1$d piece: %2$s.", "White has %1$d pieces: %2$s.", count)
                : trCounted("Black has %1$d piece: %2$s.", "Black has %1$d pieces: %2$s.", count),
            count, list);
    }
    return words;
}

std::string status(const State& state, std::optional<Side> winner) {
    const bool w = white(state.getTurn());
    std::string words;
    if (winner)
        words = white(*winner) ? tr("White won.") : tr("Black won.");
    else if (state.getRemoveOpponent())
        words = w ? tr("White's turn: remove a piece of Black's.")
                  : tr("Black's turn: remove a piece of White's.");
    else
        words = w ? tr("White's turn.") : tr("Black's turn.");
    words += " ";
    words += state.isMovingPhase() ? tr("Moving phase.") : tr("Placing phase.");
    return words + " " + sideLine(state, Side::White) + " " + sideLine(state, Side::Black);
}

}  // namespace Tolvane::Spoken
