// How the 700 by 500 layout is fitted into a window of any size, and how a click in that
// window is mapped back to the layout and the point under it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rules/global.h"
#include "ui/board.h"
#include "ui/viewport.h"

namespace Tolvane {
namespace {

struct FitCase {
    std::string name;
    int width;
    int height;
    double scale;
    int left;  // the scaled layout's top-left corner in window pixels
    int top;
    int frameWidth;
    int frameHeight;
};

const std::vector<FitCase>& fitCases() {
    static const std::vector<FitCase> cases{
        {"the size the window opens at", 700, 500, 1.0, 0, 0, 700, 500},
        {"half as large again", 1050, 750, 1.5, 0, 0, 1050, 750},
        {"wider than the layout: borders left and right", 1000, 600, 1.2, 80, 0, 840, 600},
        {"half the size", 350, 250, 0.5, 0, 0, 350, 250},
        {"tall and narrow: borders above and below", 500, 1000, 500.0 / 700, 0, 321, 500, 357},
        {"taller at full width", 700, 800, 1.0, 0, 150, 700, 500},
        {"twice as wide", 1400, 500, 1.0, 350, 0, 700, 500},
    };
    return cases;
}

const Board& matchBoard() {
    static const Board board(Global::BOARD_WIDTH, Global::BOARD_HEIGHT);
    return board;
}

// Where the window shows layout position (x, y), by the scaled frame's corner and size.
std::pair<int, int> shownAt(const FitCase& c, double x, double y) {
    return {static_cast<int>(std::lround(c.left + x * c.frameWidth / Global::SCREEN_WIDTH)),
            static_cast<int>(std::lround(c.top + y * c.frameHeight / Global::SCREEN_HEIGHT))};
}

TEST(Viewport, FitsTheLayoutUniformlyAndCentresIt) {
    for (const FitCase& c : fitCases()) {
        SCOPED_TRACE(c.name);
        const Viewport view(c.width, c.height);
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
            // The point's centre and 9 layout pixels off it along each axis hit it (the piece
            // radius is 12); 15 off along both axes misses.
            const auto [cx, cy] = shownAt(c, px, py);
            const auto [lx, ly] = view.toLayout(cx, cy);
            EXPECT_NEAR(lx, px, 1.0 / c.scale + 1);
            EXPECT_NEAR(ly, py, 1.0 / c.scale + 1);
            EXPECT_EQ(board.get(lx, ly), i);
            for (const auto& [dx, dy] :
                 {std::pair{9, 0}, std::pair{-9, 0}, std::pair{0, 9}, std::pair{0, -9}}) {
                const auto [x, y] = shownAt(c, px + dx, py + dy);
                const auto [ax, ay] = view.toLayout(x, y);
                EXPECT_EQ(board.get(ax, ay), i) << "offset " << dx << ", " << dy;
            }
            const auto [fx, fy] = shownAt(c, px + 15, py + 15);
            const auto [bx, by] = view.toLayout(fx, fy);
            EXPECT_EQ(board.get(bx, by), -1) << "15 layout pixels off diagonally";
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
            EXPECT_TRUE(lx < 0 || lx >= Global::SCREEN_WIDTH || ly < 0 ||
                        ly >= Global::SCREEN_HEIGHT)
                << "mapped inside the layout to " << lx << ", " << ly;
            EXPECT_EQ(board.get(lx, ly), -1);
        }
        // The frame's own corners lie inside it.
        EXPECT_EQ(view.toLayout(c.left, c.top), std::make_pair(0, 0));
        const auto [rx, ry] = view.toLayout(c.left + c.frameWidth - 1, c.top + c.frameHeight - 1);
        EXPECT_LT(rx, Global::SCREEN_WIDTH);
        EXPECT_LT(ry, Global::SCREEN_HEIGHT);
        EXPECT_GE(rx, Global::SCREEN_WIDTH - 2);
        EXPECT_GE(ry, Global::SCREEN_HEIGHT - 2);
    }
}

}  // namespace
}  // namespace Tolvane
