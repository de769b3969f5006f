#pragma once

#include <string_view>

// The two sides and the two phases of a game.
namespace Tolvane {

// A side's number is the content of a point that holds one of its pieces (Global::WHITE,
// Global::BLACK), so that the board stays a plain array of small numbers.
enum class Side { White = 1, Black = 2 };

constexpr Side opponent(Side side) {
    return side == Side::White ? Side::Black : Side::White;
}

// The side that plays turn `number` (from 1) of a game from the empty board: White the odd
// turns, Black the even ones.
constexpr Side sideOfTurn(int number) {
    return number % 2 == 1 ? Side::White : Side::Black;
}

// 0 for White, 1 for Black: the place of a side in a table of two.
constexpr int indexOf(Side side) {
    return side == Side::White ? 0 : 1;
}

// "White" or "Black".
constexpr std::string_view nameOf(Side side) {
    return side == Side::White ? "White" : "Black";
}

// The content of a point that holds a piece of `side`.
constexpr int pieceOf(Side side) {
    return static_cast<int>(side);
}

// Placing lasts for the first 18 placements; every turn after it moves a piece.
enum class Phase { Placing, Moving };

}  // namespace Tolvane
