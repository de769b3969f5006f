// Where the board view puts the points, and which point a mouse position hits.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/global.h"
#include "ui/board.h"

namespace Tolvane {
namespace {

const Board& matchBoard() {
    static const Board board(Global::BOARD_WIDTH, Global::BOARD_HEIGHT);
    return board;
}

TEST(BoardGeometry, MatchBoardSizeAndMargins) {
    const Board& board = matchBoard();
    EXPECT_EQ(board.boardWidth(), 450);
    EXPECT_EQ(board.boardHeight(), 450);
    EXPECT_EQ(board.offsetX(), 25);
    EXPECT_EQ(board.offsetY(), 25);
    EXPECT_EQ(board.pieceRadius(), 12);
    EXPECT_EQ(board.emptyRadius(), 6);
}

TEST(BoardGeometry, WindowPositionOfEveryPoint) {
    // Columns and rows 0 to 6 land at 57, 121, 185, 250, 314, 378 and 442: steps of 64 or 65
    // from the truncation of 450 / 7.
    const std::vector<std::pair<int, int>> expected = {
        {57, 57},   {250, 57},  {442, 57},  {121, 121}, {250, 121}, {378, 121},
        {185, 185}, {250, 185}, {314, 185}, {57, 250},  {121, 250}, {185, 250},
        {314, 250}, {378, 250}, {442, 250}, {185, 314}, {250, 314}, {314, 314},
        {121, 378}, {250, 378}, {378, 378}, {57, 442},  {250, 442}, {442, 442},
    };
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
    EXPECT_EQ(board.windowPosition(0), std::make_pair(35 + 45, 25 + 32));
    EXPECT_EQ(board.windowPosition(14), std::make_pair(35 + 6 * 90 + 45, 25 + 225));
    EXPECT_EQ(board.windowPosition(23), std::make_pair(35 + 6 * 90 + 45, 25 + 417));
}

TEST(BoardGeometry, HitTest) {
    struct HitCase {
        std::string name;
        int x;
        int y;
        int point;
    };
    const std::vector<HitCase> cases = {
        {"centre of point 0", 57, 57, 0},
        {"12 pixels right of point 0, on the bound", 69, 57, 0},
        {"13 pixels right of point 0", 70, 57, -1},
        {"diagonal at squared distance 162", 66, 66, -1},
        {"board centre, where no point lies", 250, 250, -1},
        {"side panel", 600, 100, -1},
        {"point 22 on the bottom edge", 250, 442, 22},
        {"window corner", 0, 0, -1},
        {"between points 0 and 1", 150, 57, -1},
        {"12 pixels above point 22, an empty point's dot is smaller", 250, 430, 22},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchBoard().get(c.x, c.y), c.point);
    }
}

TEST(BoardGeometry, HitCircleOfEveryPointHasThePieceRadius) {
    struct Offset {
        int dx;
        int dy;
        bool hit;
    };
    // Squared distances 144 and below hit; 145 misses.
    const std::vector<Offset> offsets = {
        {0, 0, true},    {12, 0, true},  {-12, 0, true}, {0, 12, true},   {0, -12, true},
        {8, 8, true},    {-8, -8, true}, {13, 0, false}, {-13, 0, false}, {0, 13, false},
        {0, -13, false}, {12, 1, false}, {9, 8, false},  {-8, 9, false},
    };
    for (int i = 0; i < POINT_COUNT; ++i) {
        const auto [x, y] = matchBoard().windowPosition(i);
        for (const Offset& o : offsets) {
            SCOPED_TRACE("point " + std::to_string(i) + " offset (" + std::to_string(o.dx) + ", " +
                         std::to_string(o.dy) + ")");
            EXPECT_EQ(matchBoard().get(x + o.dx, y + o.dy), o.hit ? i : -1);
        }
    }
}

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
