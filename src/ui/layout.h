#pragma once

#include <array>

namespace Tolvane {

// Where the screens put their texts, in layout pixels (origin top left, y down), for the two
// shapes a window can have. Wide: the 700 by 500 screen, the side panel right of the board.
// Tall: 500 by 700, the board across the whole width and the panel's contents below it in two
// columns, so that a phone held upright shows the board as large as its width allows. The
// board's 500 by 500 area is the top-left corner of both, so the board's geometry and its hit
// test are the same in either.
struct Layout {
    // Where a line of text starts on its baseline, and its size.
    struct Text {
        int x;
        int y;
        double scale;
    };

    int width;
    int height;

    // The match screen's side panel. Each legend label's ring is centred LEGEND_RING_DX to its
    // left and LEGEND_RING_DY above its baseline.
    Text titleFirst;   // "Nine Men's"
    Text titleSecond;  // "Morris"
    Text strength;
    Text turn;
    Text phase;
    Text whiteCount;
    Text blackCount;
    std::array<Text, 3> legend;  // last played to, played from, removed piece
    std::array<Text, 3> keys;    // M, R and U

    // The menu; the title and subtitle are centred on their x.
    Text menuTitle;
    Text menuSubtitle;
    Text menuInstruction;
    std::array<Text, 4> menuModes;  // W, B, H and X
    Text menuStrength;

    // The match screen's line for S, the sound switch.
    Text soundKey;

    static constexpr int LEGEND_RING_DX = 15;
    static constexpr int LEGEND_RING_DY = 5;
};

inline constexpr Layout WIDE_LAYOUT{
    700,
    500,
    {515, 50, 1.0},
    {550, 80, 1.0},
    {515, 115, 0.7},
    {515, 150, 1.0},
    {515, 200, 1.0},
    {515, 230, 1.0},
    {515, 260, 1.0},
    {{{535, 310, 0.6}, {535, 340, 0.6}, {535, 370, 0.6}}},
    {{{515, 420, 0.8}, {515, 450, 0.8}, {515, 480, 0.8}}},
    {350, 100, 2.0},
    {350, 130, 0.9},
    {100, 240, 0.6},
    {{{100, 280, 1.2}, {100, 330, 1.2}, {100, 380, 1.2}, {100, 430, 1.2}}},
    {100, 475, 0.8},
    {515, 399, 0.8},
};

// Below the board, the left column holds the title, whose side moves, White's count and the
// legend; the right column the strength, the phase, Black's count and the keys, S beside U.
// "Morris" starts where "Nine Men's " ends, so the title reads as one line.
inline constexpr Layout TALL_LAYOUT{
    500,
    700,
    {25, 530, 1.0},
    {181, 530, 1.0},
    {280, 530, 0.7},
    {25, 565, 1.0},
    {280, 565, 1.0},
    {25, 600, 1.0},
    {280, 600, 1.0},
    {{{52, 632, 0.6}, {52, 660, 0.6}, {52, 688, 0.6}}},
    {{{280, 632, 0.8}, {280, 660, 0.8}, {280, 688, 0.8}}},
    {250, 120, 1.6},
    {250, 160, 0.8},
    {35, 260, 0.6},
    {{{35, 320, 0.95}, {35, 380, 0.95}, {35, 440, 0.95}, {35, 500, 0.95}}},
    {35, 580, 0.8},
    {390, 688, 0.8},
};

// The layout for a drawing area of width by height pixels: tall when it is taller than wide.
constexpr const Layout& layoutFor(int width, int height) {
    return height > width ? TALL_LAYOUT : WIDE_LAYOUT;
}

}  // namespace Tolvane
