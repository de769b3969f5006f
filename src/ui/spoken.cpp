#include "ui/spoken.h"

#include <algorithm>
#include <vector>

#include "rules/point_names.h"

namespace Tolvane::Spoken {

namespace {

constexpr int PIECES_PER_SIDE = 9;

std::string name(int point) {
    return std::string(pointName(point));
}

// "1 piece" or "3 pieces".
std::string pieces(int n) {
    return n == 1 ? "1 piece" : std::to_string(n) + " pieces";
}

// Pieces `side` has still to place: White places first, so it has placed the larger half.
int inHand(const State& state, Side side) {
    if (state.isMovingPhase()) return 0;
    const int placed = state.getPiecesPlaced();
    return PIECES_PER_SIDE - (side == Side::White ? (placed + 1) / 2 : placed / 2);
}

std::string sideLine(const State& state, Side side) {
    return std::string(nameOf(side)) + ": " + std::to_string(inHand(state, side)) + " in hand, " +
           std::to_string(state.count(side)) + " on the board.";
}

}  // namespace

std::string turn(Side side, int from, int to, int removed) {
    std::string words(nameOf(side));
    if (to >= 0) {
        words += from >= 0 ? " moves from " + name(from) + " to " + name(to)
                           : " places a piece on " + name(to);
        if (removed >= 0) words += " and";
    }
    if (removed >= 0) words += " removes the piece on " + name(removed);
    return words + ".";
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
            words += std::string(nameOf(side)) + " has no piece on the board.";
            continue;
        }
        words +=
            std::string(nameOf(side)) + " has " + pieces(static_cast<int>(points.size())) + ": ";
        for (std::size_t i = 0; i < points.size(); ++i)
            words += (i == 0 ? "" : ", ") + points[i];
        words += ".";
    }
    return words;
}

std::string status(const State& state, std::optional<Side> winner) {
    const std::string side(nameOf(state.getTurn()));
    std::string words;
    if (winner)
        words = std::string(nameOf(*winner)) + " won.";
    else if (state.getRemoveOpponent())
        words =
            side + "'s turn: remove a piece of " + std::string(nameOf(state.getNextTurn())) + "'s.";
    else
        words = side + "'s turn.";
    words += state.isMovingPhase() ? " Moving phase. " : " Placing phase. ";
    return words + sideLine(state, Side::White) + " " + sideLine(state, Side::Black);
}

}  // namespace Tolvane::Spoken
