// How the wide (700 by 500) or tall (500 by 700) layout is fitted into a window of any size, and
// how a click in that window is mapped back to the layout and the point under it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rules/global.h"
#include "ui/board.h"
#include "ui/layout.h"
#include "ui/viewport.h"

namespace Tolvane {
namespace {

struct FitCase {
    std::string name;
    int width;
    int height;
    const Layout* layout;
    double scale;
    int left;  // the scaled layout's top-left corner in window pixels
    int top;
    int frameWidth;
    int frameHeight;
};

const std::vector<FitCase>& fitCases() {
    static const std::vector<FitCase> cases{
        {"the size the window opens at", 700, 500, &WIDE_LAYOUT, 1.0, 0, 0, 700, 500},
        {"half as large again", 1050, 750, &WIDE_LAYOUT, 1.5, 0, 0, 1050, 750},
        {"wider than the layout: borders left and right", 1000, 600, &WIDE_LAYOUT, 1.2, 80, 0, 840,
         600},
        {"half the size", 350, 250, &WIDE_LAYOUT, 0.5, 0, 0, 350, 250},
        {"twice as wide", 1400, 500, &WIDE_LAYOUT, 1.0, 350, 0, 700, 500},
        {"square: still wide, borders above and below", 600, 600, &WIDE_LAYOUT, 600.0 / 700, 0, 85,
         600, 429},
        {"one pixel taller than wide: tall", 600, 601, &TALL_LAYOUT, 601.0 / 700, 85, 0, 429, 601},
        {"tall and narrow: the tall layout at full width", 500, 1000, &TALL_LAYOUT, 1.0, 0, 150,
         500, 700},
        {"a phone held upright: the board across its width", 1170, 1800, &TALL_LAYOUT, 2.34, 0, 81,
         1170, 1638},
        {"taller: borders left and right", 700, 800, &TALL_LAYOUT, 800.0 / 700, 64, 0, 571, 800},
    };
    return cases;
}

const Board& matchBoard() {
    static const Board board(Global::BOARD_WIDTH, Global::BOARD_HEIGHT);
    return board;
}

// Where the window shows layout position (x, y), by the scaled frame's corner and size.
std::pair<int, int> shownAt(const FitCase& c, double x, double y) {
    return {static_cast<int>(std::lround(c.left + x * c.frameWidth / c.layout->width)),
            static_cast<int>(std::lround(c.top + y * c.frameHeight / c.layout->height))};
}

TEST(Viewport, FitsTheLayoutUniformlyAndCentresIt) {
    for (const FitCase& c : fitCases()) {
        SCOPED_TRACE(c.name);
        const Viewport view(c.width, c.height);
        EXPECT_EQ(&view.layout(), c.layout);
        EXPECT_DOUBLE_EQ(view.scale(), c.scale);
        EXPECT_EQ(view.left(), c.left);
        EXPECT_EQ(view.top(), c.top);
        EXPECT_EQ(view.frameWidth(), c.frameWidth);
        EXPECT_EQ(view.frameHeight(), c.frameHeight);
    }
}

TEST(Viewport, ClickOnADrawnPointHitsThatPoint) {
    const Board& board = matchBoard();
    for (const FitCase& c : fitCases()) {
        const Viewport view(c.width, c.height);
        for (int i = 0; i < POINT_COUNT; ++i) {
            SCOPED_TRACE(c.name + ", point " + std::to_string(i));
            const auto [px, py] = board.windowPosition(i);
            // The point's centre and 25 layout pixels off it along each axis hit it (half the
            // spacing is 32); 28 off along both axes misses.
            const auto [cx, cy] = shownAt(c, px, py);
            const auto [lx, ly] = view.toLayout(cx, cy);
            EXPECT_NEAR(lx, px, 1.0 / c.scale + 1);
            EXPECT_NEAR(ly, py, 1.0 / c.scale + 1);
            EXPECT_EQ(board.get(lx, ly), i);
            for (const auto& [dx, dy] :
                 {std::pair{25, 0}, std::pair{-25, 0}, std::pair{0, 25}, std::pair{0, -25}}) {
                const auto [x, y] = shownAt(c, px + dx, py + dy);
                const auto [ax, ay] = view.toLayout(x, y);
                EXPECT_EQ(board.get(ax, ay), i) << "offset " << dx << ", " << dy;
            }
            const auto [fx, fy] = shownAt(c, px + 28, py + 28);
            const auto [bx, by] = view.toLayout(fx, fy);
            EXPECT_EQ(board.get(bx, by), -1) << "28 layout pixels off diagonally";
        }
    }
}

TEST(Viewport, ClickOnTheBorderLiesOutsideTheLayoutAndHitsNoPoint) {
    const Board& board = matchBoard();
    for (const FitCase& c : fitCases()) {
        SCOPED_TRACE(c.name);
        const Viewport view(c.width, c.height);
        // Every border pixel next to the frame, level with the middle row or column of points.
        const auto [midX, midY] = shownAt(c, 250, 250);
        std::vector<std::pair<int, int>> border;
        if (c.left > 0) border.insert(border.end(), {{c.left - 1, midY}, {0, midY}});
        if (c.left + c.frameWidth < c.width)
            border.insert(border.end(), {{c.left + c.frameWidth, midY}, {c.width - 1, midY}});
        if (c.top > 0) border.insert(border.end(), {{midX, c.top - 1}, {midX, 0}});
        if (c.top + c.frameHeight < c.height)
            border.insert(border.end(), {{midX, c.top + c.frameHeight}, {midX, c.height - 1}});
        for (const auto& [x, y] : border) {
            SCOPED_TRACE("window pixel " + std::to_string(x) + ", " + std::to_string(y));
            const auto [lx, ly] = view.toLayout(x, y);
            EXPECT_TRUE(lx < 0 || lx >= c.layout->width || ly < 0 || ly >= c.layout->height)
                << "mapped inside the layout to " << lx << ", " << ly;
            EXPECT_EQ(board.get(lx, ly), -1);
        }
        // The frame's own corners lie inside it.
        EXPECT_EQ(view.toLayout(c.left, c.top), std::make_pair(0, 0));
        const auto [rx, ry] = view.toLayout(c.left + c.frameWidth - 1, c.top + c.frameHeight - 1);
        EXPECT_LT(rx, c.layout->width);
        EXPECT_LT(ry, c.layout->height);
        EXPECT_GE(rx, c.layout->width - 2);
        EXPECT_GE(ry, c.layout->height - 2);
    }
}

}  // namespace
}  // namespace Tolvane
