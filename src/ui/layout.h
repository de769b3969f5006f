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
    // A point's name as far as it is typed: above the board's top row, the same in both.
    Text typing;

    // The turns played: the first of `recordLines` lines, each `recordStep` below the one
    // before, the latest turns last; the hint for the person to move; and their keys.
    Text record;
    int recordStep;
    int recordLines;
    Text hint;
    std::array<Text, 2> learnKeys;  // H and Ctrl+Y

    // The menu; the title and subtitle are centred on their x.
    Text menuTitle;
    Text menuSubtitle;
    Text menuInstruction;
    std::array<Text, 6> menuModes;  // W, B, H, X, F and P
    Text menuStrength;
    Text menuLanguage;  // the key of the language, in the top left corner

    // The match screen's line for S, the sound switch.
    Text soundKey;

    // A game between people: its status (whose turn, the friend, offers, the result) wrapped
    // into `statusLines` lines of `statusWidth` pixels from `status`, each `statusStep` below
    // the one before, where the title and the strength stand in other matches.
    Text status;
    int statusStep;
    int statusLines;
    int statusWidth;

    // A game with a clock: each side's clock (White's, Black's), cut to `clockWidth` pixels,
    // and the status in `statusLinesWithClocks` lines then, to make room for them.
    std::array<Text, 2> clocks;
    int clockWidth;
    int statusLinesWithClocks;

    static constexpr int LEGEND_RING_DX = 15;
    static constexpr int LEGEND_RING_DY = 5;
};

inline constexpr Layout WIDE_LAYOUT{
    700,
    500,
    {515, 50, 1.0},
    {550, 80, 1.0},
    {515, 115, 0.7},
    {515, 150, 0.9},
    {515, 200, 0.9},
    {515, 230, 1.0},
    {515, 260, 1.0},
    {{{535, 292, 0.5}, {535, 317, 0.5}, {535, 342, 0.5}}},
    {{{515, 446, 0.45}, {620, 446, 0.45}, {515, 466, 0.45}}},
    {45, 30, 0.6},
    {515, 366, 0.45},
    15,
    4,
    {515, 428, 0.44},
    {{{620, 466, 0.45}, {515, 486, 0.45}}},
    {350, 100, 2.0},
    {350, 132, 0.9},
    {100, 240, 0.6},
    {{{100, 272, 1.2},
      {100, 308, 1.2},
      {100, 344, 1.2},
      {100, 380, 1.2},
      {100, 416, 1.2},
      {100, 452, 1.2}}},
    {100, 482, 0.8},
    {30, 30, 0.6},
    {620, 486, 0.45},
    {515, 42, 0.45},
    15,
    6,
    180,
    {{{515, 98, 0.55}, {515, 118, 0.55}}},
    180,
    3,
};

// Below the board, the left column holds the title, whose side moves, the counts, the legend and
// the hint; the right column the strength, the phase, the latest turns and the keys, S beside
// Ctrl+Y. "Morris" starts where "Nine Men's " ends, so the title reads as one line.
inline constexpr Layout TALL_LAYOUT{
    500,
    700,
    {25, 528, 1.0},
    {185, 528, 1.0},
    {280, 528, 0.7},
    {25, 556, 0.8},
    {280, 556, 0.8},
    {25, 580, 0.7},
    {135, 580, 0.7},
    {{{52, 606, 0.5}, {52, 632, 0.5}, {52, 658, 0.5}}},
    {{{280, 654, 0.5}, {400, 654, 0.5}, {280, 672, 0.5}}},
    {45, 30, 0.6},
    {280, 580, 0.55},
    17,
    3,
    {25, 686, 0.5},
    {{{400, 672, 0.5}, {280, 690, 0.5}}},
    {250, 120, 1.6},
    {250, 160, 0.8},
    {35, 260, 0.6},
    {{{35, 300, 0.95},
      {35, 350, 0.95},
      {35, 400, 0.95},
      {35, 450, 0.95},
      {35, 500, 0.95},
      {35, 550, 0.95}}},
    {35, 580, 0.8},
    {30, 30, 0.6},
    {400, 690, 0.5},
    {25, 520, 0.5},
    16,
    2,
    470,
    {{{25, 536, 0.5}, {280, 536, 0.5}}},
    215,
    1,
};

// The layout for a drawing area of width by height pixels: tall when it is taller than wide.
constexpr const Layout& layoutFor(int width, int height) {
    return height > width ? TALL_LAYOUT : WIDE_LAYOUT;
}

}  // namespace Tolvane
