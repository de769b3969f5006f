/*
 * Draws the board, its marks and the side panel in a real GL window, reads the pixels back and
 * checks them against the palette, the expected shapes or a second picture. The usual path is to
 * clear, load the window's coordinates, draw a state with its highlights and capture a frame.
 * Board pixels are probed at fixed offsets from a point, while panel lines are compared with the
 * same text printed alone on white. GL's state is shared by these drawings, so a frame has to be
 * captured before the next clear, and the tall-window tests put the layout back when they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gl_window.h"
#include "rules/global.h"
#include "rules/state.h"
#include "ui/board.h"
#include "ui/gl.h"
#include "ui/layout.h"
#include "ui/text_renderer.h"
#include "ui/viewport.h"

namespace Tolvane::DisplayTest {
namespace {

using namespace Global;

// A highlight code is also its index into RING_COLOR; entry 0, the code of an unmarked point,
// gives the colour of the pieces' outline.
constexpr int NEAR_BLACK = RING_COLOR[0];
// The marks' shapes, as Board::drawMark draws them.
constexpr int SOLID_RING = 1;
constexpr int DASHED_RING = 2;
constexpr int CROSS = 3;
constexpr int DIAMOND = Board::HINT_MARK;
constexpr double BOARD_MARK = 15;  // the board's marks' radius
constexpr double LEGEND_MARK = 10;

// A position between turns with the given pieces; the moving phase counts all 18 placements.
State position(const std::vector<int>& white, const std::vector<int>& black, int turn,
               bool moving) {
    State s;
    for (int p : white)
        s.setBoard(p, WHITE);
    for (int p : black)
        s.setBoard(p, BLACK);
    // A State starts in the placing phase; eighteen placements, nine for each side, take it to the
    // moving phase whatever number of pieces is on the board.
    if (moving)
        for (int i = 0; i < 18; ++i)
            s.incPiecesPlaced();
    if (turn == BLACK) s.incTurn();
    return s;
}

class BoardDrawTest : public GlWindowTest {
protected:
    // Draws the whole board picture the way the match screen does and reads it back.
    Frame drawn(const State& state, const Board::Highlight& highlight = {}) {
        // Starts from white, since the board's background fills only its own square: the margins
        // and the panel are expected to stay white where nothing is written.
        clearWhite();
        loadWindowFrame();
        board_.draw(std::make_shared<State>(state), highlight);
        return Frame::capture();
    }

    Board board_{BOARD_WIDTH, BOARD_HEIGHT};
};

TEST_F(BoardDrawTest, BackgroundGridAndMarginsLieAtTheirPixels) {
    struct Case {
        const char* name;
        int x;
        int y;
        int colour;
    };
    // The square runs from 25 to 475. A grid line covers four pixels, two before its centre and
    // one after it: the top edge, centred on row 57, fills rows 55 to 58, and row 62 is background
    // again.
    const std::vector<Case> cases{
        {"background near the top-left corner of the square", 27, 27, BOARD_BG},
        {"background near the bottom-right corner", 473, 473, BOARD_BG},
        {"background at the centre, where no point lies", 250, 250, BOARD_BG},
        {"background between outer and middle square", 90, 150, BOARD_BG},
        {"margin left of the square", 10, 250, 0xFFFFFF},
        {"margin above the square", 250, 10, 0xFFFFFF},
        {"margin below the square", 250, 490, 0xFFFFFF},
        {"gap between the square and the panel", 490, 250, 0xFFFFFF},
        {"outer square, top edge", 150, 57, GRID_COLOR},
        {"outer square, left edge", 57, 150, GRID_COLOR},
        {"outer square, right edge", 442, 330, GRID_COLOR},
        {"outer square, bottom edge", 330, 442, GRID_COLOR},
        {"middle square, bottom edge", 300, 378, GRID_COLOR},
        {"inner square, left edge", 185, 280, GRID_COLOR},
        {"inner square, top edge", 280, 185, GRID_COLOR},
        {"top cross line", 250, 90, GRID_COLOR},
        {"bottom cross line", 250, 410, GRID_COLOR},
        {"left cross line", 90, 250, GRID_COLOR},
        {"right cross line", 410, 250, GRID_COLOR},
        {"four-pixel line, two rows above its centre", 150, 55, GRID_COLOR},
        {"four-pixel line, one row below its centre", 150, 58, GRID_COLOR},
        {"just clear of a grid line", 150, 62, BOARD_BG},
        {"no line joins the squares diagonally", 90, 90, BOARD_BG},
    };
    const Frame frame = drawn(State{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb got = frame.at(c.x, c.y);
        EXPECT_TRUE(frame.near(c.x, c.y, c.colour))
            << "pixel (" << c.x << ", " << c.y << ") is " << got.r << " " << got.g << " " << got.b;
    }
}

TEST_F(BoardDrawTest, EmptyPointsShowAGreyDotAndNoRing) {
    const Frame frame = drawn(State{});
    for (int i = 0; i < POINT_COUNT; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const auto [cx, cy] = board_.windowPosition(i);
        // Diagonal offsets stay off the grid lines, which have the dot's colour.
        EXPECT_TRUE(frame.near(cx + 3, cy + 3, EMPTY_COLOR));
        // At (4, 4) the distance from the centre is about 5.7, still inside the dot's radius of 6;
        // at (6, 6) it is about 8.5, outside it.
        EXPECT_TRUE(frame.near(cx - 4, cy - 4, EMPTY_COLOR));
        EXPECT_TRUE(frame.near(cx + 6, cy + 6, BOARD_BG)) << "the dot has radius 6";
        // The search begins at 8, beyond the dot, and ends at 15, the radius of a mark, so a stray
        // ring would be met. The grid's colour is allowed because its lines run through the
        // points.
        EXPECT_TRUE(onlyColoursBetween(frame, cx, cy, 8, 15, {BOARD_BG, GRID_COLOR}))
            << "something is drawn around an unmarked empty point";
    }
}

TEST_F(BoardDrawTest, PiecesAndMarksGetTheirDiscsOutlinesAndShapes) {
    struct Case {
        const char* name;
        int point;
        int x;  // window position, as the board is laid out on screen
        int y;
        int content;
        int highlight;
        int shape;  // of the mark, in RING_COLOR[highlight]
    };
    const std::vector<Case> cases{
        {"white piece, unmarked", 0, 57, 57, WHITE, 0, 0},
        {"black piece, unmarked", 23, 442, 442, BLACK, 0, 0},
        {"white piece last played to: solid ring", 12, 314, 250, WHITE, 1, SOLID_RING},
        {"black piece last played to: solid ring", 7, 250, 185, BLACK, 1, SOLID_RING},
        {"black piece marked played from: dashed ring", 9, 57, 250, BLACK, 2, DASHED_RING},
        {"empty point last played from: dashed ring", 4, 250, 121, EMPTY, 2, DASHED_RING},
        {"empty point of the removed piece: cross", 19, 250, 378, EMPTY, 3, CROSS},
        {"white piece on a removal mark: cross", 20, 378, 378, WHITE, 3, CROSS},
    };
    // The cases use different points, so all of them go on one board and a single frame serves
    // them.
    State state;
    Board::Highlight highlight{};
    for (const Case& c : cases) {
        state.setBoard(c.point, c.content);
        highlight[c.point] = c.highlight;
    }
    const Frame frame = drawn(state, highlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probes below are offsets from this place, so a wrong place ends the test rather than
        // giving a row of misleading failures.
        ASSERT_EQ(board_.windowPosition(c.point), std::make_pair(c.x, c.y));
        if (c.content == EMPTY) {
            EXPECT_TRUE(frame.near(c.x + 4, c.y - 1, EMPTY_COLOR)) << "the dot stays";
            // (2, 9) lies just beside the grid line through the point, beyond the dot and within
            // the outline's radius of 12, so a piece here would cover it.
            EXPECT_TRUE(frame.near(c.x + 2, c.y + 9, BOARD_BG)) << "no piece drawn";
        } else {
            const int disc = c.content == WHITE ? WHITE_COLOR : BLACK_COLOR;
            // These offsets lie near the axes and 7 to 8 pixels out: inside the outline, and off
            // the diagonals, where a cross would hide the disc.
            for (const auto& [dx, dy] :
                 {std::pair{7, 0}, std::pair{-7, 1}, std::pair{0, -8}, std::pair{1, 7}})
                EXPECT_TRUE(frame.near(c.x + dx, c.y + dy, disc)) << "disc at " << dx << ", " << dy;
            // A cross lies over the outline's diagonals.
            if (c.shape != CROSS) {
                EXPECT_TRUE(ringAround(frame, c.x, c.y, 12, NEAR_BLACK)) << "its outline";
            }
        }
        // Looks for a mark in each of the three colours. Only the case's own colour may give its
        // shape and the other two must give 0; for an unmarked piece, with highlight 0, all three
        // give 0.
        for (int code = 1; code <= 3; ++code)
            EXPECT_EQ(markShapeAround(frame, c.x, c.y, BOARD_MARK, RING_COLOR[code]),
                      code == c.highlight ? c.shape : 0)
                << "in the colour of mark " << code;
        EXPECT_TRUE(frame.near(c.x + 14, c.y + 14, BOARD_BG)) << "nothing beyond the mark";
    }
}

TEST_F(BoardDrawTest, LegendShowsTheMarksShapesInTheirColours) {
    struct Case {
        const char* name;
        int code;
        int shape;
    };
    const std::vector<Case> cases{
        {"last played to", 1, SOLID_RING},
        {"last played from", 2, DASHED_RING},
        {"last removed piece", 3, CROSS},
    };
    const Frame frame = drawn(State{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Codes count from 1 and the legend from 0, so code 3 reads legend[2]. The layout holds
        // the label's place, and the centre of its mark is found by taking the two offsets away
        // from it.
        const Layout::Text& label = WIDE_LAYOUT.legend[c.code - 1];
        const int x = label.x - Layout::LEGEND_RING_DX;
        const int y = label.y - Layout::LEGEND_RING_DY;
        EXPECT_EQ(markShapeAround(frame, x, y, LEGEND_MARK, RING_COLOR[c.code]), c.shape);
        for (int other = 1; other <= 3; ++other)
            if (other != c.code) {
                EXPECT_EQ(markShapeAround(frame, x, y, LEGEND_MARK, RING_COLOR[other]), 0);
            }
    }
}

// The hint's mark, which the match draws over the board by itself.
TEST_F(BoardDrawTest, HintMarkIsAVioletDiamond) {
    clearWhite();
    loadWindowFrame();
    const auto [x, y] = board_.windowPosition(10);
    // Drawn without the board beneath, so the only colour on the white is the mark's own and the
    // point inside it can be checked to be untouched.
    board_.drawMark(Board::HINT_MARK, static_cast<float>(x), static_cast<float>(y),
                    board_.markRadius());
    const Frame frame = Frame::capture();
    EXPECT_EQ(markShapeAround(frame, x, y, BOARD_MARK, HINT_COLOR), DIAMOND);
    EXPECT_TRUE(frame.near(x + 4, y + 4, 0xFFFFFF)) << "the point itself left alone";
}

// Each line of the side panel must be exactly what print draws for the expected text at the
// expected place, and nothing else may show in its band.
TEST_F(BoardDrawTest, SidePanelShowsItsTextsWhereTheyBelong) {
    const State fresh;
    // late differs from fresh in the four facts the panel shows: Black to move, the moving phase,
    // nine white pieces and three black.
    const State late = position({0, 1, 2, 3, 4, 5, 6, 7, 8}, {21, 22, 23}, BLACK, true);
    struct Case {
        const char* name;
        const State* state;
        std::string text;
        int x;
        int y;
        double scale;
        Box band;
    };
    // The legend's bands begin at 534, to the right of the coloured marks, because the reference
    // holds the text alone and a mark in the band would count as a difference.
    const std::vector<Case> cases{
        {"title", &fresh, "Nine Men's", 515, 50, 1.0, {478, 0, 699, 55}},
        {"title, second line", &fresh, "Morris", 550, 80, 1.0, {478, 56, 699, 110}},
        {"White to move", &fresh, "White's turn", 515, 150, 0.9, {478, 111, 699, 170}},
        {"Black to move", &late, "Black's turn", 515, 150, 0.9, {478, 111, 699, 170}},
        {"placing phase", &fresh, "Placing Phase", 515, 200, 0.9, {478, 171, 699, 207}},
        {"moving phase", &late, "Moving Phase", 515, 200, 0.9, {478, 171, 699, 207}},
        {"no white pieces", &fresh, "White: 0", 515, 230, 1.0, {478, 208, 699, 236}},
        {"nine white pieces", &late, "White: 9", 515, 230, 1.0, {478, 208, 699, 236}},
        {"no black pieces", &fresh, "Black: 0", 515, 260, 1.0, {478, 237, 699, 266}},
        {"three black pieces", &late, "Black: 3", 515, 260, 1.0, {478, 237, 699, 266}},
        {"legend, played to", &fresh, "Last played to", 535, 292, 0.5, {534, 278, 699, 302}},
        {"legend, played from", &fresh, "Last played from", 535, 317, 0.5, {534, 303, 699, 327}},
        {"legend, removed", &fresh, "Last removed piece", 535, 342, 0.5, {534, 328, 699, 352}},
        {"menu key", &fresh, "M: Main Menu", 515, 446, 0.45, {478, 432, 612, 453}},
        {"restart key", &fresh, "R: Restart", 620, 446, 0.45, {614, 432, 699, 453}},
        {"take-back key", &fresh, "U: Undo", 515, 466, 0.45, {478, 454, 612, 473}},
        {"hint key", &fresh, "H: Hint", 620, 466, 0.45, {614, 454, 699, 473}},
        {"redo key", &fresh, "Ctrl+Y: Redo", 515, 486, 0.45, {478, 474, 612, 499}},
        {"sound key", &fresh, "S: Sound", 620, 486, 0.45, {614, 474, 699, 499}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame board = drawn(*c.state);
        clearWhite();
        // Drops the transform loaded for the board's drawing, so that c.x and c.y alone place the
        // reference text.
        glLoadIdentity();
        TextRenderer::print(c.x, c.y, c.text, c.scale);
        const Frame reference = Frame::capture();
        // The band must hold the whole reference text, or the comparison proves little.
        const std::optional<Box> ink = reference.inkBounds({0, 0, WIDTH - 1, HEIGHT - 1});
        ASSERT_TRUE(ink.has_value());
        ASSERT_GE(ink->x0, c.band.x0);
        ASSERT_GE(ink->y0, c.band.y0);
        ASSERT_LE(ink->x1, c.band.x1);
        ASSERT_LE(ink->y1, c.band.y1);
        // The reference is white apart from its text, so zero differences also rules out other ink
        // in the band.
        EXPECT_EQ(board.differences(reference, c.band), 0);
    }
}

TEST_F(BoardDrawTest, PanelIsBlankBetweenItsLines) {
    struct Case {
        const char* name;
        Box box;
    };
    const std::vector<Case> cases{
        {"strip between the board square and the panel", {476, 0, 504, 499}},
        {"above the title", {500, 0, 699, 24}},
        {"left of the title's second line", {505, 56, 548, 85}},
        {"between the title and the turn line", {500, 86, 699, 125}},
        {"between the turn line and the phase", {500, 154, 699, 176}},
        {"between the counts and the legend", {500, 266, 699, 272}},
        {"inside the first legend mark, a ring", {515, 282, 525, 292}},
        {"inside the second legend mark, a dashed ring", {515, 307, 525, 317}},
        {"where the turns and the hint go, empty without them", {500, 352, 699, 432}},
        {"below the key hints", {500, 490, 699, 499}},
    };
    const State state = position({0, 1, 2, 3, 4, 5, 6, 7, 8}, {21, 22, 23}, BLACK, true);
    // One mark of each kind on the board shows that marks there put nothing into the panel.
    Board::Highlight highlight{};
    highlight[2] = 1;
    highlight[14] = 2;
    highlight[20] = 3;
    const Frame frame = drawn(state, highlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int marked = 0;
        // Both ends of the box count. The tolerance of 0 makes even the faint edge pixel of a
        // smoothed letter count as ink.
        for (int y = c.box.y0; y <= c.box.y1; ++y)
            for (int x = c.box.x0; x <= c.box.x1; ++x)
                marked += frame.near(x, y, 0xFFFFFF, 0) ? 0 : 1;
        EXPECT_EQ(marked, 0);
    }
}

// A change of one fact changes its own line and leaves the others as they were.
TEST_F(BoardDrawTest, EachPanelLineFollowsItsOwnFact) {
    // The count's digit starts where the label's width ends. The label's box stops three pixels
    // before that and the count's begins one before, so the label can be held unchanged while the
    // digit changes.
    const int whiteDigit = 515 + static_cast<int>(TextRenderer::textWidth("White: ", 1.0));
    const int blackDigit = 515 + static_cast<int>(TextRenderer::textWidth("Black: ", 1.0));
    const Box turn{500, 111, 699, 170};
    const Box phase{500, 171, 699, 207};
    const Box whiteLabel{500, 208, whiteDigit - 3, 236};
    const Box whiteCount{whiteDigit - 1, 208, 699, 236};
    const Box blackLabel{500, 237, blackDigit - 3, 266};
    const Box blackCount{blackDigit - 1, 237, 699, 266};
    struct Case {
        const char* name;
        void (*change)(State&);
        Box changed;
        std::vector<Box> unchanged;
    };
    const std::vector<Case> cases{
        {"side to move",
         [](State& s) { s.incTurn(); },
         turn,
         {phase, whiteLabel, whiteCount, blackLabel, blackCount}},
        {"phase",
         [](State& s) { s.incPhase(); },
         phase,
         {turn, whiteLabel, whiteCount, blackLabel, blackCount}},
        {"white count",
         [](State& s) { s.setBoard(10, WHITE); },
         whiteCount,
         {turn, phase, whiteLabel, blackLabel, blackCount}},
        {"black count",
         [](State& s) { s.setBoard(13, BLACK); },
         blackCount,
         {turn, phase, whiteLabel, whiteCount, blackLabel}},
    };
    // Two pieces a side leave room for the count cases to add one, from 2 to 3, on points still
    // empty.
    const State before = position({0, 1}, {22, 23}, WHITE, false);
    const Frame original = drawn(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh copy, so the changes do not add up and each picture differs
        // from the original by one fact.
        State after = before;
        c.change(after);
        const Frame changed = drawn(after);
        EXPECT_GT(changed.differences(original, c.changed), 0);
        for (const Box& box : c.unchanged)
            EXPECT_EQ(changed.differences(original, box), 0);
    }
}

TEST_F(BoardDrawTest, DrawLeavesTheCallersTransformAndLineWidthAndTheLastTextsColour) {
    clearWhite();
    loadWindowFrame();
    // Any frame the caller chose must survive, not only the window frame.
    glTranslatef(3, -4, 0);
    // Read after the shift, so that a draw which ended by loading the plain window frame would not
    // pass.
    const std::array<float, 16> before = modelview();
    glColor3f(0.2f, 0.4f, 0.6f);
    // Three is not GL's default width of 1, so a draw that reset the width would be noticed.
    glLineWidth(3.0f);
    board_.draw(std::make_shared<State>(position({0}, {1}, WHITE, false)), {});
    const std::array<float, 16> after = modelview();
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE("matrix element " + std::to_string(i));
        EXPECT_NEAR(after[i], before[i], 1e-6);
    }
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The colour is not restored: the one set above has given way to the black of the last text
    // drawn.
    EXPECT_FLOAT_EQ(colour[0], 0);
    EXPECT_FLOAT_EQ(colour[1], 0);
    EXPECT_FLOAT_EQ(colour[2], 0);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 3.0f) << "the board's lines are filled shapes, not GL lines";
}

TEST_F(BoardDrawTest, ChangeColorSetsTheBytesAsFractions) {
    struct Case {
        const char* name;
        int colour;
        float r;
        float g;
        float b;
    };
    // Each byte is divided by 255: 0x9B is 155, which gives 0.6078. The background's bytes, 247,
    // 228 and 210, all differ, so two channels exchanged would fail.
    const std::vector<Case> cases{
        {"pure red", 0xFF0000, 1, 0, 0},
        {"pure green", 0x00FF00, 0, 1, 0},
        {"pure blue", 0x0000FF, 0, 0, 1},
        {"a grey", 0x9B9B9B, 0.6078f, 0.6078f, 0.6078f},
        {"board background, three different bytes", BOARD_BG, 247 / 255.0f, 228 / 255.0f,
         210 / 255.0f},
        {"black", BLACK_COLOR, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half grey matches no channel of the cases, so a call that set nothing would fail.
        glColor3f(0.5f, 0.5f, 0.5f);
        board_.changeColor(c.colour);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_NEAR(colour[0], c.r, 1e-4);
        EXPECT_NEAR(colour[1], c.g, 1e-4);
        EXPECT_NEAR(colour[2], c.b, 1e-4);
        EXPECT_FLOAT_EQ(colour[3], 1);
    }
}

// A window taller than it is wide gets the tall layout: the board across the window's whole
// width and the side panel's lines below it. The test window stands in for windows of a few such
// sizes: each is the part of it from its bottom-left corner.
class TallWindowTest : public BoardDrawTest {
protected:
    // gtest runs this even after a failed assertion, so a test that stops midway does not leave
    // the tall layout to the tests after it.
    void TearDown() override {
        Viewport(WIDTH, HEIGHT).apply();  // the layout in force is kept for later drawing
        BoardDrawTest::TearDown();
    }
};

TEST_F(TallWindowTest, TheBoardSpansTheWidthAndThePanelsLinesLieBelowIt) {
    const State state = position({0, 1, 2, 3, 4, 5, 6, 7, 8}, {21, 22, 23}, BLACK, true);
    struct Line {
        const char* name;
        std::string text;
        Layout::Text at;
    };
    const Layout& tall = TALL_LAYOUT;
    const std::vector<Line> lines{
        {"title", "Nine Men's", tall.titleFirst},
        {"title", "Morris", tall.titleSecond},
        {"turn", "Black's turn", tall.turn},
        {"phase", "Moving Phase", tall.phase},
        {"White's count", "White: 9", tall.whiteCount},
        {"Black's count", "Black: 3", tall.blackCount},
        {"legend", "Last removed piece", tall.legend[2]},
        {"key", "M: Main Menu", tall.keys[0]},
        {"key", "U: Undo", tall.keys[2]},
    };
    for (const auto& [width, height] :
         {std::pair{350, 500}, std::pair{300, 480}, std::pair{240, 400}}) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        const Viewport view(width, height);
        ASSERT_EQ(&view.layout(), &TALL_LAYOUT);
        // Test window pixel of layout position (x, y).
        const int windowTop = HEIGHT - height;
        // The small window sits at the bottom of the test window and a frame counts rows from the
        // top, so its first row is HEIGHT - height down. Layout lengths are then scaled: where the
        // board fills a width of 350 the scale is 0.7, and layout x 475 lands on column 332, 25
        // scaled units short of the edge.
        const auto at = [&](double x, double y) {
            return std::pair{static_cast<int>(view.left() + x * view.scale()),
                             static_cast<int>(windowTop + view.top() + y * view.scale())};
        };
        // Puts the viewport and the tall layout in force before anything is drawn; the board and
        // the later reference texts both depend on it.
        view.apply();
        Viewport::loadLayoutFrame();
        board_.draw(std::make_shared<State>(state), {});
        const Frame screen = Frame::capture();

        // The board's square from one side of the window to the other, but for its margins.
        for (const auto& [x, y] : {std::pair{27, 27}, std::pair{473, 473}}) {
            const auto [wx, wy] = at(x, y);
            EXPECT_TRUE(screen.near(wx, wy, BOARD_BG)) << "layout " << x << ", " << y;
        }
        // Its right edge is its margin's width from the window's right edge.
        EXPECT_NEAR(at(475, 0).first, width - 25 * view.scale(), 2) << "not at full width";

        const int boardBottom = at(0, 475).second;
        const Box window{0, windowTop, width - 1, HEIGHT - 1};
        for (const Line& line : lines) {
            SCOPED_TRACE(std::string(line.name) + " \"" + line.text + "\"");
            clearWhite();
            // Printed under the transform still in force from loadLayoutFrame, so the text gets
            // the same place and scale as the board's own line.
            TextRenderer::print(line.at.x, line.at.y, line.text, line.at.scale);
            const Frame reference = Frame::capture();
            const std::optional<Box> ink = reference.inkBounds(window);
            ASSERT_TRUE(ink.has_value());
            EXPECT_GT(ink->y0, boardBottom) << "not below the board";
            EXPECT_LT(ink->x1, width - 1) << "runs off the window";
            // Compares only the box around this line's ink, so the other lines on the screen do
            // not matter.
            EXPECT_EQ(screen.differences(reference, *ink), 0) << "another text, or elsewhere";
        }
    }
}

}  // namespace
}  // namespace Tolvane::DisplayTest
