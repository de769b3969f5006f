#include <algorithm>
#include <cmath>
#include <string>

#include "rules/global.h"
#include "ui/board.h"
#include "ui/gl.h"
#include "ui/layout.h"
#include "ui/text_renderer.h"
#include "ui/thick_lines.h"
#include "ui/viewport.h"

namespace Tolvane {

using namespace Global;

namespace {

// Line widths in layout pixels: those GL's wide lines gave at the window's first size, where a
// ring was GL's narrowest line. A ring is never under a window pixel, or it would break up.
constexpr float GRID_WIDTH = 4;
constexpr float RING_WIDTH = 1;

float ringWidth() {
    return std::max(RING_WIDTH, static_cast<float>(Viewport::windowPixel()));
}

}  // namespace

void Board::changeColor(int color) const {
    glColor3f(static_cast<float>(((color >> 16) & 0xFF) / 255.0),
              static_cast<float>(((color >> 8) & 0xFF) / 255.0),
              static_cast<float>((color & 0xFF) / 255.0));
}

void Board::makePoint(std::pair<int, int> point) const {
    glVertex2f(static_cast<float>(point.first), static_cast<float>(point.second));
}

void Board::drawCircle(float x, float y, float radius, bool fill) const {
    if (!fill) {
        ThickLines::ring({x, y}, radius, ringWidth());
        return;
    }
    constexpr int SEGMENTS = 100;
    const float twoPi = static_cast<float>(4 * std::acos(0.0));
    glBegin(GL_TRIANGLE_FAN);
    // 101 vertices from angle 0: the last closes the rim; the fan needs no centre vertex
    // since the disc is convex.
    for (int i = 0; i <= SEGMENTS; ++i) {
        const float angle = static_cast<float>(i * twoPi / SEGMENTS);
        glVertex2f(std::cos(angle) * radius + x, std::sin(angle) * radius + y);
    }
    glEnd();
}

void Board::drawBoard() const {
    changeColor(BOARD_BG);
    glBegin(GL_QUADS);
    makePoint({0, 0});
    makePoint({boardWidth_, 0});
    makePoint({boardWidth_, boardHeight_});
    makePoint({0, boardHeight_});
    glEnd();

    changeColor(GRID_COLOR);
    const auto line = [this](int from, int to) {
        ThickLines::squareEnded(
            {static_cast<float>(points_[from].first), static_cast<float>(points_[from].second)},
            {static_cast<float>(points_[to].first), static_cast<float>(points_[to].second)},
            GRID_WIDTH);
    };
    // The three squares, outer to inner, then the four cross lines.
    for (const std::array<int, 4>& square :
         {std::array<int, 4>{0, 2, 23, 21}, std::array<int, 4>{3, 5, 20, 18},
          std::array<int, 4>{6, 8, 17, 15}})
        for (int side = 0; side < 4; ++side)
            line(square[side], square[(side + 1) % 4]);
    for (const std::pair<int, int>& cross :
         {std::pair{1, 7}, std::pair{16, 22}, std::pair{9, 11}, std::pair{12, 14}})
        line(cross.first, cross.second);
}

void Board::drawPiece(float x, float y, float radius, int side) const {
    changeColor(side == WHITE ? WHITE_COLOR : BLACK_COLOR);
    drawCircle(x, y, radius, CIRCLE_FILL);
    changeColor(RING_COLOR[0]);
    drawCircle(x, y, radius, CIRCLE_HOLLOW);
}

void Board::draw(std::shared_ptr<State> state, const Highlight& highlight,
                 const MotionFrame& motion) const {
    const State::Board board = state->getBoardState();
    glTranslatef(static_cast<float>(offsetX_), static_cast<float>(offsetY_), 0);
    drawBoard();

    // Pieces and rings: every piece has a ring, near black unless the point is highlighted;
    // a highlighted empty point shows its ring around the small dot. A piece still on its way
    // is not on its point yet, and the rings of a change show once its motion has ended.
    const auto radius = static_cast<float>(pieceRadius_);
    for (int i = 0; i < POINT_COUNT; ++i) {
        const auto x = static_cast<float>(points_[i].first);
        const auto y = static_cast<float>(points_[i].second);
        const bool arriving = motion.arriving() && (i == motion.to || i == motion.from);
        const bool removing = motion.removing() && i == motion.removed;
        const int content = arriving && i == motion.to ? EMPTY : board[i];
        const int mark = arriving || removing ? 0 : highlight[i];
        if (content == EMPTY) {
            changeColor(EMPTY_COLOR);
            drawCircle(x, y, static_cast<float>(emptyRadius_), CIRCLE_FILL);
        } else {
            changeColor(content == WHITE ? WHITE_COLOR : BLACK_COLOR);
            drawCircle(x, y, radius, CIRCLE_FILL);
        }
        if (mark > 0 || content != EMPTY) {
            changeColor(RING_COLOR[mark]);
            drawCircle(x, y, radius, CIRCLE_HOLLOW);
        }
        if (removing)
            drawPiece(x, y, radius * static_cast<float>(1 - motion.removal), motion.removedSide);
    }
    // The arriving piece over the board's dots and lines: sliding along its way, or growing.
    if (motion.arriving()) {
        const auto [toX, toY] = points_[motion.to];
        const auto t = static_cast<float>(motion.arrival);
        if (motion.from >= 0) {
            const auto [fromX, fromY] = points_[motion.from];
            drawPiece(static_cast<float>(fromX) + t * static_cast<float>(toX - fromX),
                      static_cast<float>(fromY) + t * static_cast<float>(toY - fromY), radius,
                      motion.side);
        } else {
            drawPiece(static_cast<float>(toX), static_cast<float>(toY), radius * t, motion.side);
        }
    }

    // The side panel's texts are placed in the layout frame, the legend's rings in the board
    // frame, which is still in effect.
    const Layout& layout = Viewport::current();
    const auto print = [](const Layout::Text& at, const std::string& text) {
        TextRenderer::print(at.x, at.y, text, at.scale);
    };
    const std::array<std::string, 2> sides{"White", "Black"};
    const std::array<std::string, 3> legend{"Last played to", "Last played from",
                                            "Last removed piece"};
    const std::array<std::string, 3> keys{"M: Main Menu", "R: Restart", "U: Undo"};
    print(layout.titleFirst, "Nine Men's");
    print(layout.titleSecond, "Morris");
    print(layout.turn, sides[state->getTurn() - 1] + "'s turn");
    print(layout.phase, state->isMovingPhase() ? "Moving Phase" : "Placing Phase");
    // A side never has more than nine pieces, so its count is one digit.
    const auto countLine = [&state](const std::string& label, int color) {
        return label + static_cast<char>('0' + state->count(color));
    };
    print(layout.whiteCount, countLine("White: ", WHITE));
    print(layout.blackCount, countLine("Black: ", BLACK));
    for (int j = 0; j < 3; ++j) {
        changeColor(RING_COLOR[j + 1]);
        drawCircle(static_cast<float>(layout.legend[j].x - Layout::LEGEND_RING_DX - offsetX_),
                   static_cast<float>(layout.legend[j].y - Layout::LEGEND_RING_DY - offsetY_),
                   static_cast<float>(pieceRadius_), CIRCLE_HOLLOW);
        print(layout.legend[j], legend[j]);
    }
    for (int j = 0; j < 3; ++j)
        print(layout.keys[j], keys[j]);
    print(layout.soundKey, "S: Sound");

    glTranslatef(static_cast<float>(-offsetX_), static_cast<float>(-offsetY_), 0);
}

}  // namespace Tolvane
