// Where the board view puts the points, and which point a mouse position hits.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/global.h"
#include "ui/board.h"

namespace Tolvane {
namespace {

// The static local is built on the first call and then shared by the tests that call this; being
// const, no test can change it for another.
const Board& matchBoard() {
    static const Board board(Global::BOARD_WIDTH, Global::BOARD_HEIGHT);
    return board;
}

// Board and margins add up to the full side: 450 + 2 * 25 = 500, so the board takes nine tenths of
// it and each margin one twentieth.
TEST(BoardGeometry, MatchBoardSizeAndMargins) {
    const Board& board = matchBoard();
    EXPECT_EQ(board.boardWidth(), 450);
    EXPECT_EQ(board.boardHeight(), 450);
    EXPECT_EQ(board.offsetX(), 25);
    EXPECT_EQ(board.offsetY(), 25);
    EXPECT_EQ(board.pieceRadius(), 12);
    EXPECT_EQ(board.emptyRadius(), 6);
}

// A point lies at the centre of its cell, and the fraction is dropped only after multiplying:
// column 6 gives 6.5 * 450 / 7 = 417.86, so 417 + 25 = 442. Cutting the cell to 64 first would
// give 441.
TEST(BoardGeometry, WindowPositionOfEveryPoint) {
    // Columns and rows 0 to 6 land at 57, 121, 185, 250, 314, 378 and 442: steps of 64 or 65
    // from the truncation of 450 / 7.
    const std::vector<std::pair<int, int>> expected = {
        {57, 57},   {250, 57},  {442, 57},  {121, 121}, {250, 121}, {378, 121},
        {185, 185}, {250, 185}, {314, 185}, {57, 250},  {121, 250}, {185, 250},
        {314, 250}, {378, 250}, {442, 250}, {185, 314}, {250, 314}, {314, 314},
        {121, 378}, {250, 378}, {378, 378}, {57, 442},  {250, 442}, {442, 442},
    };
    // The index is the point's number, counted row by row from the top and left to right within a
    // row, so the list's order matters and it needs an entry for each point.
    for (int i = 0; i < POINT_COUNT; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(matchBoard().windowPosition(i), expected[i]);
    }
}

TEST(BoardGeometry, WidthAndHeightScaleSeparately) {
    // 700 by 500: a 630 by 450 square with margins of 35 and 25; cells of 90 by 64.28.
    const Board board(700, 500);
    EXPECT_EQ(board.boardWidth(), 630);
    EXPECT_EQ(board.boardHeight(), 450);
    EXPECT_EQ(board.offsetX(), 35);
    EXPECT_EQ(board.offsetY(), 25);
    // Half a cell from the margin: 90 / 2 = 45 across, and 64.28 / 2 = 32.14, cut to 32, down.
    EXPECT_EQ(board.windowPosition(0), std::make_pair(35 + 45, 25 + 32));
    // Point 14 ends the middle row, so it shares its x with point 23, while its y is 3.5 cells
    // down: 3.5 * 64.28 = 225.
    EXPECT_EQ(board.windowPosition(14), std::make_pair(35 + 6 * 90 + 45, 25 + 225));
    EXPECT_EQ(board.windowPosition(23), std::make_pair(35 + 6 * 90 + 45, 25 + 417));
}

TEST(BoardGeometry, HitTestSelectsTheNearestPointWithinHalfTheSpacing) {
    // The closest points are 64 pixels apart (10 and 11, for one), so a click selects a point
    // when it is less than 32 pixels from it.
    ASSERT_DOUBLE_EQ(matchBoard().hitRadius(), 32.0);
    struct HitCase {
        std::string name;
        int x;
        int y;
        // The expected point's number, or -1 where no point is hit.
        int point;
    };
    const std::vector<HitCase> cases = {
        {"centre of point 0", 57, 57, 0},
        {"centre of point 22 on the bottom edge", 250, 442, 22},
        {"12 pixels off an empty point, beyond its dot", 250, 430, 22},
        {"31 pixels left of point 0, just inside", 26, 57, 0},
        {"32 pixels left of point 0, on half the spacing", 25, 57, -1},
        {"33 pixels above point 1, just outside", 250, 24, -1},
        {"diagonally 30 pixels off point 23 (squared 900)", 442 + 21, 442 + 21, 23},
        {"diagonally 32.5 pixels off point 23 (squared 1058)", 442 + 23, 442 + 23, -1},
        {"31 pixels from 10 towards 11", 96 + 25 + 31, 250, 10},
        {"31 pixels from 11 towards 10", 160 + 25 - 31, 250, 11},
        {"halfway between 10 and 11, on neither", 153, 250, -1},
        {"20 pixels off point 6 towards the board's centre", 185 + 20, 185, 6},
        {"board centre, where no point lies", 250, 250, -1},
        {"between points 0 and 1, far from both", 150, 57, -1},
        {"side panel", 600, 100, -1},
        {"window corner", 0, 0, -1},
        {"far outside the layout", -5000, 9000, -1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchBoard().get(c.x, c.y), c.point);
    }
}

TEST(BoardGeometry, EveryPointIsSelectedAllAroundUpToHalfTheSpacing) {
    struct Offset {
        int dx;
        int dy;
        bool hit;
    };
    // Squared distances below 1024 hit; 1024 and more miss, also where no other point is near.
    const std::vector<Offset> offsets = {
        {0, 0, true},    {31, 0, true},    {-31, 0, true},  {0, 31, true},   {0, -31, true},
        {22, 22, true},  {-22, -22, true}, {22, -22, true}, {-22, 22, true}, {32, 0, false},
        {-32, 0, false}, {0, 32, false},   {0, -32, false}, {23, 23, false}, {-23, 23, false},
        {31, 8, false},  {-8, -31, false},
    };
    for (int i = 0; i < POINT_COUNT; ++i) {
        const auto [x, y] = matchBoard().windowPosition(i);
        for (const Offset& o : offsets) {
            SCOPED_TRACE("point " + std::to_string(i) + " offset (" + std::to_string(o.dx) + ", " +
                         std::to_string(o.dy) + ")");
            // A miss can expect -1 for every point because neighbours are at least 64 apart: 32
            // pixels from 10 towards 11 is also 32 from 11, which is outside both.
            EXPECT_EQ(matchBoard().get(x + o.dx, y + o.dy), o.hit ? i : -1);
        }
    }
}

// The result stays squared, so it is a whole number to be compared with a squared radius; the
// cases cover swapped ends, negative coordinates and a 700 by 500 diagonal (490000 + 250000).
TEST(BoardGeometry, SquaredDistance) {
    struct DistanceCase {
        int x1, y1, x2, y2;
        int expected;
    };
    const std::vector<DistanceCase> cases = {
        {0, 0, 0, 0, 0},       {3, 4, 0, 0, 25},    {0, 0, 3, 4, 25},         {57, 57, 69, 57, 144},
        {66, 66, 57, 57, 162}, {-3, 2, 3, -6, 100}, {0, 0, 700, 500, 740000},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " +
                     std::to_string(c.x2) + "," + std::to_string(c.y2));
        EXPECT_EQ(Board::sqDistance(c.x1, c.y1, c.x2, c.y2), c.expected);
    }
}

}  // namespace
}  // namespace Tolvane
