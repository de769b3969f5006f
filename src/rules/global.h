#pragma once

#include <array>

// Fixed settings shared by every part of the program.
namespace Tolvane::Global {

inline constexpr int SCREEN_WIDTH = 700;
inline constexpr int SCREEN_HEIGHT = 500;
// Numerator of the pixel-to-view scale: x by 2/700, y by -2/500 so that pixel y grows downward.
inline constexpr double SCREEN_SHRINK_RATIO = 2.0;
inline constexpr int BOARD_WIDTH = 500;
inline constexpr int BOARD_HEIGHT = 500;

// Colours as 0xRRGGBB.
inline constexpr int BOARD_BG = 0xF7E4D2;
inline constexpr int EMPTY_COLOR = 0x9B9B9B;
inline constexpr int WHITE_COLOR = 0xFFFFFF;
inline constexpr int BLACK_COLOR = 0x000000;
// Ring around a point, indexed by its highlight code 0 to 3.
inline constexpr std::array<int, 4> RING_COLOR{0x141414, 0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr int GRID_COLOR = 0x9B9B9B;
// The points' names beside the board, quieter than the grid.
inline constexpr int COORDINATE_COLOR = 0x8A7A6A;
// The hint's mark: its own colour, apart from the rings'.
inline constexpr int HINT_COLOR = 0xE07000;
inline constexpr bool CIRCLE_FILL = true;
inline constexpr bool CIRCLE_HOLLOW = false;

inline constexpr int PLACING_PHASE = 0;
inline constexpr int MOVING_PHASE = 1;

// Content of a point and, for WHITE and BLACK, the identity of a side.
inline constexpr int EMPTY = 0;
inline constexpr int WHITE = 1;
inline constexpr int BLACK = 2;

inline constexpr int MENU_SCREEN = 0;
inline constexpr int GAME_SCREEN = 1;

}  // namespace Tolvane::Global
