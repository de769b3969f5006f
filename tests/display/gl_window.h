#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/text_renderer.h"

namespace Tolvane::DisplayTest {

inline constexpr int WIDTH = 700;
inline constexpr int HEIGHT = 500;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// 0xRRGGBB as bytes.
Rgb rgbOf(int colour);
// The colour a veil of white at 30 % coverage leaves over `colour`, per channel.
Rgb veiled(int colour);

// A rectangle of window pixels, x0..x1 and y0..y1 inclusive, y downwards.
struct Box {
    int x0;
    int y0;
    int x1;
    int y1;
};

// The window's contents read back after everything drawn so far has finished, addressed in
// window pixels with the origin at the top left (glReadPixels counts rows from the bottom).
class Frame {
public:
    static Frame capture();

    Rgb at(int x, int y) const;
    bool near(int x, int y, int colour, int tolerance = 2) const;
    bool near(int x, int y, Rgb expected, int tolerance = 2) const;
    // Text is drawn in opaque black; nothing else on screen is that dark except black pieces.
    bool isInk(int x, int y) const;
    int inkCount(Box box) const;
    // The smallest box holding every ink pixel of `box`, if any.
    std::optional<Box> inkBounds(Box box) const;
    // Number of pixels of `box` whose colour differs between the two frames.
    int differences(const Frame& other, Box box) const;

private:
    std::vector<std::uint8_t> rgb_;
};

// True when some pixel on the circle of `radius` (give or take a pixel) around window
// position (cx, cy) has `colour`, in each of eight directions: a ring all round.
bool ringAround(const Frame& frame, int cx, int cy, int radius, int colour);
// The shape that pixels of `colour` draw around window position (cx, cy), for a mark of radius
// `size`: 1 a solid ring, 2 a dashed ring, 3 a cross, 4 a diamond (Board::drawMark's codes), or
// 0 for none of these.
int markShapeAround(const Frame& frame, int cx, int cy, double size, int colour);
// True when no pixel between radii `inner` and `outer` around (cx, cy) has a colour other
// than the allowed ones.
bool onlyColoursBetween(const Frame& frame, int cx, int cy, double inner, double outer,
                        const std::vector<int>& allowed);

// While it lives, text comes from the stroke font, as where no outline font can be read; then
// from the platform's font again.
class StrokeFontInUse {
public:
    StrokeFontInUse() { TextRenderer::useFont(nullptr); }
    ~StrokeFontInUse() { TextRenderer::useFont(openPlatformFont()); }
    StrokeFontInUse(const StrokeFontInUse&) = delete;
    StrokeFontInUse& operator=(const StrokeFontInUse&) = delete;
};

// One 700 by 500 window for the whole test program, created on first use. Every test starts
// from a white window, the identity matrix and the default drawing state.
class GlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The match screen's frame: one unit per window pixel, origin top left, y downwards.
    static void loadWindowFrame();
    static void clearWhite();
    static std::array<float, 16> modelview();
};

}  // namespace Tolvane::DisplayTest
