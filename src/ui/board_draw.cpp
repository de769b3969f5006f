#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "language/translate.h"
#include "rules/global.h"
#include "rules/point_names.h"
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
// A mark's line is bolder than a piece's outline, so that its shape reads at a glance.
constexpr float MARK_WIDTH = 3;
// A dashed ring: this many dashes, each this share of its stretch of the circle.
constexpr int DASHES = 10;
constexpr double DASH_SHARE = 0.55;
// The legend's marks, a little smaller than the board's, so that its lines keep apart.
constexpr float LEGEND_MARK_SIZE = 10;
// The hint's line from the piece that goes, and how far from a point's centre it stops, in
// marks' radii: at the diamond's side.
constexpr float HINT_WIDTH = 3;
constexpr float HINT_REACH = 1.3f;
// The points' names: small, and their digits' height at that scale, to centre them on a row.
constexpr double COORDINATE_SCALE = 0.5;
constexpr int COORDINATE_HEIGHT = 10;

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
    drawCoordinates();
}

void Board::drawCoordinates() const {
    // Letters under the bottom row and numbers left of the left column, centred between the
    // pieces there and the square's edge. The points a1, b2, c3, d3, e3, f2, g1 name every
    // column, and a1, b2, c3, a4, c5, b6, a7 every row.
    const int rim = boardHeight_ - points_[21].second - pieceRadius_;  // a piece to the edge
    const int letterBaseline = boardHeight_ - rim / 2 + COORDINATE_HEIGHT / 2;
    const int digitCentre = (points_[21].first - pieceRadius_) / 2;
    const double scale = COORDINATE_SCALE;
    const auto print = [&](char c, int centreX, int baseline) {
        const std::string text(1, c);
        const double half = TextRenderer::textWidth(text, scale) / 2;
        TextRenderer::print(offsetX_ + centreX - static_cast<int>(half), offsetY_ + baseline, text,
                            scale, COORDINATE_COLOR);
    };
    for (int p : {21, 18, 15, 16, 17, 20, 23})
        print(pointName(p)[0], points_[p].first, letterBaseline);
    for (int p : {21, 18, 15, 9, 6, 3, 0})
        print(pointName(p)[1], digitCentre, points_[p].second + COORDINATE_HEIGHT / 2);
}

void Board::drawHint(int from, int to, int removed) const {
    glPushMatrix();
    glTranslatef(static_cast<float>(offsetX_), static_cast<float>(offsetY_), 0);
    const auto at = [this](int p) {
        return ThickLines::Point{static_cast<float>(points_[p].first),
                                 static_cast<float>(points_[p].second)};
    };
    // The hint's own shape, a diamond, on the point to play to and on the piece to remove, and
    // for a step a line from the piece that goes, between the marks so that it hides no piece.
    const float size = markRadius();
    const ThickLines::Point b = at(to);
    drawMark(HINT_MARK, b.x, b.y, size);
    if (from >= 0) {
        const ThickLines::Point a = at(from);
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float cut = HINT_REACH * size / length;
        ThickLines::squareEnded({a.x + dx * cut, a.y + dy * cut}, {b.x - dx * cut, b.y - dy * cut},
                                HINT_WIDTH);
    }
    if (removed >= 0) {
        // The piece to remove: its diamond crossed out.
        const ThickLines::Point c = at(removed);
        drawMark(HINT_MARK, c.x, c.y, size);
        const float arm = size * 0.7f;
        for (const float side : {-arm, arm})
            ThickLines::squareEnded({c.x - arm, c.y + side}, {c.x + arm, c.y - side}, HINT_WIDTH);
    }
    glPopMatrix();
}

void Board::drawMark(int code, float x, float y, float size) const {
    changeColor(code == HINT_MARK ? HINT_COLOR : RING_COLOR[code]);
    const auto line = [](float x0, float y0, float x1, float y1, float width) {
        ThickLines::squareEnded({x0, y0}, {x1, y1}, width);
    };
    switch (code) {
        case 1:  // last played to: a solid ring
            ThickLines::ring({x, y}, size, MARK_WIDTH);
            break;
        case 2: {  // last played from: a dashed ring
            const double stretch = 2 * std::numbers::pi / DASHES;
            for (int i = 0; i < DASHES; ++i)
                ThickLines::arc({x, y}, size, MARK_WIDTH, i * stretch, (i + DASH_SHARE) * stretch);
            break;
        }
        case 3: {  // last removed piece: a cross, open in the middle, where the point's dot shows
            const float inner = size * 0.3f, outer = size * 0.7f;
            for (const float dx : {-1.0f, 1.0f})
                for (const float dy : {-1.0f, 1.0f})
                    line(x + dx * inner, y + dy * inner, x + dx * outer, y + dy * outer,
                         MARK_WIDTH);
            break;
        }
        case HINT_MARK: {  // a diamond, its corners on the point's lines
            const float r = size * 1.2f;
            line(x - r, y, x, y - r, MARK_WIDTH);
            line(x, y - r, x + r, y, MARK_WIDTH);
            line(x + r, y, x, y + r, MARK_WIDTH);
            line(x, y + r, x - r, y, MARK_WIDTH);
            break;
        }
        default:
            break;
    }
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

    // Pieces and marks: every piece has a near-black outline, and a highlighted point, with a
    // piece or only its small dot, its mark around it. A piece still on its way is not on its
    // point yet, and the marks of a change show once its motion has ended.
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
        if (content != EMPTY) {
            changeColor(RING_COLOR[0]);
            drawCircle(x, y, radius, CIRCLE_HOLLOW);
        }
        if (mark > 0) drawMark(mark, x, y, markRadius());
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
    const std::array<std::string, 3> legend{tr("Last played to"), tr("Last played from"),
                                            tr("Last removed piece")};
    const std::array<std::string, 3>& keys = keys_.match;
    const std::array<std::string, 2>& learnKeys = keys_.learning;
    if (keys_.title) {
        // TRANSLATORS: the game's name in two parts, the second drawn after the first (on the
        // next line, or on the same one in the tall window). A name of one word fills the
        // first and leaves a single space in the second.
        const std::string first = trIn("title", "Nine Men's");
        print(layout.titleFirst, first);
        print(titleSecondAt(layout, first), trIn("title", "Morris"));
    }
    print(layout.turn, state->getTurn() == Side::White ? tr("White's turn") : tr("Black's turn"));
    print(layout.phase, state->isMovingPhase() ? tr("Moving Phase") : tr("Placing Phase"));
    // TRANSLATORS: the pieces each side has on the board, a digit from 0 to 9.
    print(layout.whiteCount, compose(tr("White: %d"), state->count(WHITE)));
    print(layout.blackCount, compose(tr("Black: %d"), state->count(BLACK)));
    for (int j = 0; j < 3; ++j) {
        drawMark(j + 1, static_cast<float>(layout.legend[j].x - Layout::LEGEND_RING_DX - offsetX_),
                 static_cast<float>(layout.legend[j].y - Layout::LEGEND_RING_DY - offsetY_),
                 LEGEND_MARK_SIZE);
        print(layout.legend[j], legend[j]);
    }
    // The keys are kept in English, as marked, and looked up as they are drawn.
    for (int j = 0; j < 3; ++j)
        print(layout.keys[j], tr(keys[j].c_str()));
    for (std::size_t j = 0; j < learnKeys.size(); ++j)
        print(layout.learnKeys[j], tr(learnKeys[j].c_str()));
    print(layout.soundKey, tr("S: Sound"));

    glTranslatef(static_cast<float>(-offsetX_), static_cast<float>(-offsetY_), 0);
}

Layout::Text Board::titleSecondAt(const Layout& layout, const std::string& first) {
    Layout::Text second = layout.titleSecond;
    if (second.y == layout.titleFirst.y)
        second.x =
            layout.titleFirst.x +
            static_cast<int>(std::lround(TextRenderer::textWidth(first + " ", second.scale)));
    return second;
}

}  // namespace Tolvane
