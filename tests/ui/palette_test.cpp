// The colours of the board for every eye: each mark, line and text stands out from what it is
// drawn on (WCAG 2.1's contrast ratio), and the marks stay apart from each other for people with
// the three kinds of colour blindness (Machado, Oliveira and Fernandes 2009, at full severity).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "rules/global.h"

namespace Tolvane {
namespace {

using namespace Global;

using Linear = std::array<double, 3>;
using Matrix = std::array<Linear, 3>;

// An sRGB channel (0 to 255) in linear light.
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Linear linearRgb(int rgb) {
    return {linear(rgb >> 16 & 0xFF), linear(rgb >> 8 & 0xFF), linear(rgb & 0xFF)};
}

double luminance(const Linear& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// WCAG 2.1: (L1 + 0.05) / (L2 + 0.05), the lighter colour's luminance over the darker's.
double contrast(int a, int b) {
    const double la = luminance(linearRgb(a)), lb = luminance(linearRgb(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Vision {
    const char* name;
    Matrix matrix;  // applied to linear RGB
};

constexpr std::array<Vision, 4> VISIONS{{
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
}};

Linear seenWith(const Vision& vision, int rgb) {
    const Linear c = linearRgb(rgb);
    Linear out{};
    for (int i = 0; i < 3; ++i) {
        const Linear& row = vision.matrix[i];
        out[i] = std::clamp(row[0] * c[0] + row[1] * c[1] + row[2] * c[2], 0.0, 1.0);
    }
    return out;
}

// CIE L*a*b* under D65 white, from linear sRGB.
Linear lab(const Linear& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// How far apart two colours look to `vision`: CIE76 colour difference, where about 2 is just
// noticeable and 25 is plainly another colour.
double distance(const Vision& vision, int a, int b) {
    const Linear la = lab(seenWith(vision, a)), lb = lab(seenWith(vision, b));
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

// The board as it shows through the translucent white veil of a decided match.
int veiled(int rgb) {
    int out = 0;
    for (int shift : {16, 8, 0})
        out |= static_cast<int>(std::lround((rgb >> shift & 0xFF) * 0.7 + 255 * 0.3)) << shift;
    return out;
}

constexpr double GRAPHIC_CONTRAST = 3.0;  // WCAG 2.1 success criterion 1.4.11
constexpr double TEXT_CONTRAST = 4.5;     // success criterion 1.4.3
constexpr double MARK_DISTANCE = 25.0;

// The formulas reproduce known figures: the board's old green ring at 1.1 to 1 and its old
// grey lines at about 2.3 to 1; a red and an olive of like lightness far apart to normal vision
// and all but the same without red or green cones.
TEST(Palette, TheMeasuresGiveTheKnownFiguresForTheOldColours) {
    EXPECT_NEAR(contrast(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(contrast(0x00FF00, BOARD_BG), 1.1, 0.05);
    EXPECT_NEAR(contrast(0x9B9B9B, BOARD_BG), 2.3, 0.1);
    EXPECT_GT(distance(VISIONS[0], 0xE00000, 0x886600), 60);
    for (const Vision* blind : {&VISIONS[1], &VISIONS[2]}) {
        SCOPED_TRACE(blind->name);
        EXPECT_LT(distance(*blind, 0xE00000, 0x886600), 12);
    }
    // Blue and yellow, which tritanopia confuses and the others do not.
    EXPECT_LT(distance(VISIONS[3], 0x3050FF, 0x30FF50), distance(VISIONS[2], 0x3050FF, 0x30FF50));
}

TEST(Palette, EveryMarkLineAndTextStandsOutFromWhatItIsDrawnOn) {
    struct Case {
        std::string name;
        int colour;
        int background;
        double least;
    };
    const int panel = WHITE_COLOR;  // the screens' own white, under the side panel and the legend
    std::vector<Case> cases{
        {"board's lines", GRID_COLOR, BOARD_BG, GRAPHIC_CONTRAST},
        {"empty point", EMPTY_COLOR, BOARD_BG, GRAPHIC_CONTRAST},
        {"hint on the board", HINT_COLOR, BOARD_BG, GRAPHIC_CONTRAST},
        {"black piece's outline", RING_COLOR[0], BOARD_BG, GRAPHIC_CONTRAST},
        {"white piece within its outline", WHITE_COLOR, RING_COLOR[0], GRAPHIC_CONTRAST},
        {"black piece on the board", BLACK_COLOR, BOARD_BG, GRAPHIC_CONTRAST},
        {"text on the panel", TEXT_COLOR, panel, TEXT_CONTRAST},
        {"the hint's text on the panel", HINT_COLOR, panel, TEXT_CONTRAST},
        {"the points' names beside the board", COORDINATE_COLOR, BOARD_BG, TEXT_CONTRAST},
        {"winner's text on the veiled board", TEXT_COLOR, veiled(BOARD_BG), TEXT_CONTRAST},
    };
    for (int code = 1; code <= 3; ++code) {
        const std::string mark = "mark " + std::to_string(code);
        cases.push_back({mark + " on the board", RING_COLOR[code], BOARD_BG, GRAPHIC_CONTRAST});
        cases.push_back({mark + " in the legend", RING_COLOR[code], panel, GRAPHIC_CONTRAST});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(contrast(c.colour, c.background), c.least);
    }
}

TEST(Palette, TheMarksStayApartUnderEverySimulatedColourBlindness) {
    struct Mark {
        const char* name;
        int colour;
    };
    const std::vector<Mark> marks{
        {"last played to", RING_COLOR[1]},     {"last played from", RING_COLOR[2]},
        {"last removed piece", RING_COLOR[3]}, {"hint", HINT_COLOR},
        {"board's lines", GRID_COLOR},         {"piece's outline", RING_COLOR[0]},
    };
    for (const Vision& vision : VISIONS)
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j) {
                SCOPED_TRACE(std::string(vision.name) + ": " + marks[i].name + " and " +
                             marks[j].name);
                EXPECT_GE(distance(vision, marks[i].colour, marks[j].colour), MARK_DISTANCE);
            }
}

}  // namespace
}  // namespace Tolvane
