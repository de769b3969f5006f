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

// Colours as 0xRRGGBB. A calm board of white and black pieces: every mark and line stands out
// from the board at a contrast of at least 3 to 1, and the marks stay apart from each other for
// eyes that cannot tell red from green or blue from yellow; each mark also has a shape of its
// own (Board::drawMark), so that none is told by colour alone.
inline constexpr int BOARD_BG = 0xF7E4D2;
inline constexpr int EMPTY_COLOR = 0x6E6054;
inline constexpr int WHITE_COLOR = 0xFFFFFF;
inline constexpr int BLACK_COLOR = 0x000000;
// The outline of every piece (code 0), then the marks, indexed by a point's highlight code:
// 1 last played to (blue, a solid ring), 2 last played from (orange, a dashed ring), 3 last
// removed piece (plum, a cross).
inline constexpr std::array<int, 4> RING_COLOR{0x141414, 0x0057B8, 0xB34700, 0x662266};
// The hint's mark: a diamond round the point, violet.
inline constexpr int HINT_COLOR = 0x8800FF;
inline constexpr int GRID_COLOR = 0x857567;
// Every text, on the white of the screens or on the board.
inline constexpr int TEXT_COLOR = 0x000000;
// The points' names beside the board: quieter than the grid, yet text at 4.5 to 1.
inline constexpr int COORDINATE_COLOR = 0x6B5D51;
inline constexpr bool CIRCLE_FILL = true;
inline constexpr bool CIRCLE_HOLLOW = false;

// Content of a point: empty, or a piece of White's or Black's. A side itself is a Side
// (rules/side.h), whose pieceOf gives these.
inline constexpr int EMPTY = 0;
inline constexpr int WHITE = 1;
inline constexpr int BLACK = 2;

inline constexpr int MENU_SCREEN = 0;
inline constexpr int GAME_SCREEN = 1;
inline constexpr int FRIEND_SCREEN = 2;  // the questions that start a game with a friend
inline constexpr int LOBBY_SCREEN = 3;   // "Play someone": a server's lobby and its questions

}  // namespace Tolvane::Global
