/*
 * Turns match data into English sentences built by plain string joining. A turn is told from its
 * point numbers alone, while the board and status texts read a State that they leave unchanged.
 * Shared helpers supply the side names, point names and piece counts, so the wording agrees
 * between texts. Nothing is kept between calls.
 */
#include "ui/spoken.h"

#include <algorithm>
#include <vector>

#include "rules/point_names.h"

namespace Tolvane::Spoken {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;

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
int inHand(const State& state, int side) {
    if (state.isMovingPhase()) return 0;
    const int placed = state.getPiecesPlaced();
    // After 5 placements White has put down (5 + 1) / 2 = 3 and Black 5 / 2 = 2, leaving 6 and 7
    // in hand.
    return PIECES_PER_SIDE - (side == WHITE ? (placed + 1) / 2 : placed / 2);
}

std::string sideLine(const State& state, int side) {
    return sideName(side) + ": " + std::to_string(inHand(state, side)) + " in hand, " +
           std::to_string(state.count(side)) + " on the board.";
}

}  // namespace

std::string sideName(int side) {
    // Any value but WHITE reads as Black, EMPTY included, so callers must rule EMPTY out first, as
    // status does for its winner.
    return side == WHITE ? "White" : "Black";
}

std::string turn(int side, int from, int to, int removed) {
    std::string words = sideName(side);
    if (to >= 0) {
        words += from >= 0 ? " moves from " + name(from) + " to " + name(to)
                           : " places a piece on " + name(to);
        if (removed >= 0) words += " and";
    }
    // Without a placement or move before it, this follows the side's name directly, hence no
    // "and".
    if (removed >= 0) words += " removes the piece on " + name(removed);
    return words + ".";
}

std::string board(const State& state) {
    std::string words;
    for (const int side : {WHITE, BLACK}) {
        // In the order of the names: by column, then by row.
        std::vector<std::string> points;
        for (int p = 0; p < POINT_COUNT; ++p)
            if (state.getBoardAt(p) == side) points.push_back(name(p));
        // Plain text order is enough, since a name is one letter and then one digit.
        std::sort(points.begin(), points.end());
        if (!words.empty()) words += " ";
        if (points.empty()) {
            words += sideName(side) + " has no piece on the board.";
            continue;
        }
        words += sideName(side) + " has " + pieces(static_cast<int>(points.size())) + ": ";
        for (std::size_t i = 0; i < points.size(); ++i)
            words += (i == 0 ? "" : ", ") + points[i];
        words += ".";
    }
    return words;
}

std::string status(const State& state, int winner) {
    // The opponent's name below comes from side % 2 + 1, which swaps 1 and 2 and so relies on the
    // sides having those values.
    const int side = state.getTurn();
    std::string words;
    if (winner != EMPTY)
        words = sideName(winner) + " won.";
    else if (state.getRemoveOpponent())
        words = sideName(side) + "'s turn: remove a piece of " + sideName(side % 2 + 1) + "'s.";
    else
        words = sideName(side) + "'s turn.";
    words += state.isMovingPhase() ? " Moving phase. " : " Placing phase. ";
    return words + sideLine(state, WHITE) + " " + sideLine(state, BLACK);
}

}  // namespace Tolvane::Spoken
