#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gl_window.h"
#include "rules/global.h"
#include "ui/board.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"
#include "ui/thick_lines.h"
#include "ui/viewport.h"

namespace Tolvane::DisplayTest {
namespace {

constexpr Box WHOLE{0, 0, WIDTH - 1, HEIGHT - 1};

// Lines in black, in the window frame, so that their pixels count as ink.
class ThickLinesTest : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        loadWindowFrame();
        glColor3f(0, 0, 0);
    }
};

TEST_F(ThickLinesTest, SquareEndedLinesCoverTheirWidthAndHalfItPastEachEnd) {
    struct Case {
        const char* name;
        ThickLines::Point a;
        ThickLines::Point b;
        float width;
        Box ink;
    };
    const std::vector<Case> cases{
        {"grid line, across", {100, 100}, {200, 100}, 4, {98, 98, 201, 101}},
        {"grid line, down", {300, 50}, {300, 150}, 4, {298, 48, 301, 151}},
        {"drawn backwards", {200, 100}, {100, 100}, 4, {98, 98, 201, 101}},
        {"wide", {100, 300}, {400, 300}, 10, {95, 295, 404, 304}},
        {"one pixel", {500, 20}, {500, 60}, 1, {499, 20, 499, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearWhite();
        ThickLines::squareEnded(c.a, c.b, c.width);
        const std::optional<Box> ink = Frame::capture().inkBounds(WHOLE);
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR(ink->x0, c.ink.x0, 1);
        EXPECT_NEAR(ink->y0, c.ink.y0, 1);
        EXPECT_NEAR(ink->x1, c.ink.x1, 1);
        EXPECT_NEAR(ink->y1, c.ink.y1, 1);
        // Filled all through, not an outline.
        const int area = (c.ink.x1 - c.ink.x0 + 1) * (c.ink.y1 - c.ink.y0 + 1);
        EXPECT_NEAR(Frame::capture().inkCount(WHOLE), area, area / 10);
    }
}

TEST_F(ThickLinesTest, RingsAreHollowAndAsWideAsAsked) {
    struct Case {
        const char* name;
        float radius;
        float width;
    };
    const std::vector<Case> cases{
        {"piece ring", 12, 1},
        {"wide ring", 40, 6},
        {"thin wide ring", 80, 2},
    };
    const int cx = 350, cy = 250;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearWhite();
        ThickLines::ring({static_cast<float>(cx), static_cast<float>(cy)}, c.radius, c.width);
        const Frame frame = Frame::capture();
        EXPECT_TRUE(ringAround(frame, cx, cy, static_cast<int>(c.radius), 0x000000));
        EXPECT_TRUE(onlyColoursBetween(frame, cx, cy, 0, c.radius - c.width / 2 - 1, {0xFFFFFF}))
            << "ink inside the ring";
        EXPECT_TRUE(onlyColoursBetween(frame, cx, cy, c.radius + c.width / 2 + 1, 100, {0xFFFFFF}))
            << "ink outside the ring";
        // Across the ring on the horizontal through the centre, right of it.
        int across = 0;
        for (int x = cx; x < cx + 100; ++x)
            across += frame.isInk(x, cy) ? 1 : 0;
        EXPECT_NEAR(across, c.width, 1);
    }
}

TEST_F(ThickLinesTest, TextStrokesAreOnePointFivePixelsWidePerUnitOfScale) {
    // The capital I is one upright stroke; count its ink across half-way up.
    const StrokeFontInUse strokes;
    for (double scale : {1.0, 2.0, 4.0, 6.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        clearWhite();
        TextRenderer::print(300, 300, "I", scale);
        const Frame frame = Frame::capture();
        const int y = static_cast<int>(300 - 10 * scale);
        int across = 0;
        for (int x = 250; x < 450; ++x)
            across += frame.isInk(x, y) ? 1 : 0;
        EXPECT_NEAR(across, 1.5 * scale, 1);
    }
}

// A window smaller than the layout: the drawing lands in its bottom-left 700 * scale by
// 500 * scale pixels of the test window, and lines follow the viewport's scale.
class SmallWindowTest : public GlWindowTest {
protected:
    void TearDown() override {
        Viewport(WIDTH, HEIGHT).apply();  // the scale is kept for later drawing
        GlWindowTest::TearDown();
    }

    // True when ink lies within a pixel of the circle of the given radius in each of 32
    // directions: a ring with no gap wider than a few pixels.
    static bool closedRing(const Frame& frame, double cx, double cy, double radius) {
        for (int k = 0; k < 32; ++k) {
            const double angle = k * std::numbers::pi / 16;
            const int x = static_cast<int>(std::lround(cx + radius * std::cos(angle)));
            const int y = static_cast<int>(std::lround(cy + radius * std::sin(angle)));
            if (frame.inkCount({x - 1, y - 1, x + 1, y + 1}) == 0) return false;
        }
        return true;
    }

    // Rows of the box with any ink in them.
    static int inkedRows(const Frame& frame, Box box) {
        int rows = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            rows += frame.inkCount({box.x0, y, box.x1, y}) > 0 ? 1 : 0;
        return rows;
    }
};

TEST_F(SmallWindowTest, TheNarrowestTextAndRingsStayWholeAtAnyWindowSize) {
    // The legend's text (scale 0.6) has strokes of 0.9 layout pixels: below a pixel when the
    // window is smaller than the layout, where they would fall between the pixels' centres.
    const StrokeFontInUse strokes;
    for (double scale : {0.4, 0.5, 0.75}) {
        SCOPED_TRACE("window scale " + std::to_string(scale));
        const int width = static_cast<int>(WIDTH * scale),
                  height = static_cast<int>(HEIGHT * scale);
        Viewport(width, height).apply();
        const int top = HEIGHT - height;  // of the drawing area, in the test window's rows
        // An I's upright stroke, 12 layout pixels high from its baseline at y 300.
        glLoadIdentity();
        TextRenderer::print(300, 300, "I", 0.6);
        Frame frame = Frame::capture();
        const int baseline = top + static_cast<int>(300 * scale);
        const int stem = static_cast<int>(12 * scale);
        EXPECT_GE(inkedRows(frame, {0, baseline - stem, width - 1, baseline}), stem - 1)
            << "the stroke breaks up";

        // A piece's ring (one layout pixel) in black around (350, 100), all round.
        Viewport(width, height).apply();
        loadWindowFrame();
        glColor3f(0, 0, 0);
        Board{}.drawCircle(350, 100, 40, Global::CIRCLE_HOLLOW);
        frame = Frame::capture();
        EXPECT_TRUE(closedRing(frame, 350 * scale, top + 100 * scale, 40 * scale));
    }
}

}  // namespace
}  // namespace Tolvane::DisplayTest

namespace Tolvane::DisplayTest {
namespace {

TEST_F(SmallWindowTest, TheOutlineFontsSmallestTextStaysDark) {
    // The legend's I at the window sizes above: its stem is under a window pixel wide, which
    // smoothing alone would leave pale; every row of it keeps a dark pixel.
    for (double scale : {0.4, 0.5, 0.75}) {
        SCOPED_TRACE("window scale " + std::to_string(scale));
        const int width = static_cast<int>(WIDTH * scale),
                  height = static_cast<int>(HEIGHT * scale);
        Viewport(width, height).apply();
        const int top = HEIGHT - height;
        glLoadIdentity();
        TextRenderer::print(300, 300, "I", 0.6);
        const Frame frame = Frame::capture();
        const int baseline = top + static_cast<int>(300 * scale);
        const int stem = static_cast<int>(12 * scale);
        int darkRows = 0;
        for (int y = baseline - stem + 1; y < baseline; ++y) {
            int darkest = 255;
            for (int x = 0; x < width; ++x)
                darkest = std::min(darkest, frame.at(x, y).r);
            darkRows += darkest <= 100 ? 1 : 0;
        }
        EXPECT_EQ(darkRows, stem - 1) << "rows of the stem left pale";
    }
}

}  // namespace
}  // namespace Tolvane::DisplayTest
