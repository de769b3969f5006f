#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gl_window.h"
#include "match/game.h"
#include "rules/global.h"
#include "rules/state.h"
#include "ui/board.h"
#include "ui/gl.h"
#include "ui/layout.h"
#include "ui/motion.h"
#include "ui/text_renderer.h"

namespace Tolvane::DisplayTest {
namespace {

using namespace Global;

constexpr int LEFT_BUTTON = GLUT_LEFT_BUTTON;
constexpr int PRESS = GLUT_DOWN;
constexpr Box WHOLE{0, 0, WIDTH - 1, HEIGHT - 1};
constexpr Box PANEL{BOARD_WIDTH, 0, WIDTH - 1, HEIGHT - 1};

// `side` to move in the moving phase; moving 14 to 2 closes the top row 0-1-2.
State aboutToCloseAMill(Side side, const std::vector<int>& opponent) {
    State s;
    for (int p : {0, 1, 14})
        s.setBoard(p, pieceOf(side));
    for (int p : opponent)
        s.setBoard(p, pieceOf(Tolvane::opponent(side)));
    for (int i = 0; i < 18; ++i)
        s.incPiecesPlaced();
    if (side == Side::Black) s.incTurn();
    return s;
}

using Clock = std::chrono::steady_clock;

// The frame of a match once whatever moves on it has come to rest.
void drawAtRest(Game& game) {
    const Clock::time_point now = Clock::now();
    game.display(now);
    game.display(now + std::chrono::seconds(10));
}

class GameDisplayTest : public GlWindowTest {
protected:
    // Clicks point p as the mouse would and waits until the match has taken the click.
    void click(Game& game, int p, const std::function<bool(const MatchView&)>& taken) {
        const auto [x, y] = board_.windowPosition(p);
        game.mouse(LEFT_BUTTON, PRESS, x, y);
        ASSERT_TRUE(waitFor(game, taken)) << "the match did not take the click on " << p;
    }

    // What the match shows once `done` holds for it, or nothing after a minute.
    static std::optional<MatchView> waitFor(const Game& game,
                                            const std::function<bool(const MatchView&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (MatchView view = game.view(); std::chrono::steady_clock::now() < deadline;
             view = game.view()) {
            if (done(view)) return view;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    // `side` moves 14 to 2, closing a mill, and removes the opposing piece on 21.
    void playMillTurn(Game& game, Side side) {
        click(game, 14, [](const MatchView& v) { return v.selected == 14; });
        click(game, 2,
              [side](const MatchView& v) { return v.state.getBoardAt(2) == pieceOf(side); });
        click(game, 21, [](const MatchView& v) { return v.removedPoint == 21; });
    }

    // Plays `side`'s winning mill and checks the decided match's screen: the board square
    // veiled, the side panel untouched, and `text` centred on the board.
    void expectWinnerShown(Side side, int piece, const std::string& text) {
        // The opponent is down to two pieces after the removal: `side` wins.
        Game game(Game::HUMAN, Game::HUMAN, aboutToCloseAMill(side, {21, 22, 16}));
        playMillTurn(game, side);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!game.view().winner) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no winner declared";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(game.view().winner, side);
        const MatchView view = judged(game);
        // The winning removal is seen first, and the veil only once it is over.
        game.display(Clock::now());
        EXPECT_TRUE(Frame::capture().near(30, 30, BOARD_BG)) << "veiled during the last motion";
        drawAtRest(game);
        const Frame frame = Frame::capture();
        const State final = game.view().state;

        struct Case {
            const char* name;
            int x;
            int y;
            Rgb expected;
        };
        const auto [wx, wy] = board_.windowPosition(0);  // a piece of the winner's
        const std::vector<Case> cases{
            {"background, top left", 30, 30, veiled(BOARD_BG)},
            {"background, top right", 470, 30, veiled(BOARD_BG)},
            {"background, bottom left", 30, 470, veiled(BOARD_BG)},
            {"background, bottom right", 470, 470, veiled(BOARD_BG)},
            {"grid line", 150, 442, veiled(GRID_COLOR)},
            {"winner's piece", wx + 5, wy + 5, veiled(piece)},
            {"empty dot", 442 + 3, 442 + 3, veiled(EMPTY_COLOR)},
            {"white margin stays white", 10, 10, rgbOf(0xFFFFFF)},
            {"panel background", 600, 10, rgbOf(0xFFFFFF)},
            {"legend ring is not veiled", WIDE_LAYOUT.legend[0].x - Layout::LEGEND_RING_DX - 10,
             WIDE_LAYOUT.legend[0].y - Layout::LEGEND_RING_DY, rgbOf(RING_COLOR[1])},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Rgb got = frame.at(c.x, c.y);
            EXPECT_TRUE(frame.near(c.x, c.y, c.expected))
                << "got " << got.r << " " << got.g << " " << got.b << ", expected " << c.expected.r
                << " " << c.expected.g << " " << c.expected.b;
        }

        // The side panel is exactly as the board view drew it.
        EXPECT_EQ(
            frame.differences(
                boardOnly(final, {}, recordLines(view.played, view.firstSide, view.marks)), PANEL),
            0);

        // Inside the board square the only black left is the winner line, centred on x 250, as
        // large as fits 400 pixels between the board's coordinates, a space clear of them, and
        // three times the panel's size at most.
        const double scale = std::min(3.0, 400 / TextRenderer::textWidth(text, 1.0));
        const int start = static_cast<int>(250 - TextRenderer::textWidth(text, scale) / 2);
        clearWhite();
        glLoadIdentity();
        TextRenderer::print(start, 250, text, scale);
        const Frame line = Frame::capture();
        const Box square{0, 0, BOARD_WIDTH - 1, BOARD_HEIGHT - 1};
        ASSERT_GT(line.inkCount(square), 0);
        // The line's smoothed edges, partly covered, blend with what lies under them: on the
        // veiled board they may pass for ink where on white they do not, or the other way.
        int mismatched = 0;
        for (int y = square.y0; y <= square.y1; ++y)
            for (int x = square.x0; x <= square.x1; ++x) {
                const bool edge = !line.isInk(x, y) && !line.near(x, y, 0xFFFFFF);
                mismatched += !edge && frame.isInk(x, y) != line.isInk(x, y) ? 1 : 0;
            }
        EXPECT_EQ(mismatched, 0);
        const std::optional<Box> ink = frame.inkBounds(square);
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR(ink->y1, 250, 3) << "baseline";
        EXPECT_NEAR((ink->x0 + ink->x1) / 2.0, 250, 8) << "centred on the board";
    }

    // What the board view alone draws for a state, in the window frame, without any overlay,
    // and the panel's lines of turns played, if any.
    Frame boardOnly(const State& state, const Board::Highlight& highlight,
                    const std::vector<std::string>& turnLines = {}) {
        clearWhite();
        loadWindowFrame();
        board_.draw(std::make_shared<State>(state), highlight);
        const Layout::Text& at = WIDE_LAYOUT.record;
        for (std::size_t i = 0; i < turnLines.size(); ++i)
            TextRenderer::print(at.x, at.y + static_cast<int>(i) * WIDE_LAYOUT.recordStep,
                                turnLines[i], at.scale);
        return Frame::capture();
    }

    // The match once the judge has marked every person's turn.
    static MatchView judged(const Game& game) {
        const std::optional<MatchView> view =
            waitFor(game, [](const MatchView& v) { return !v.judging; });
        EXPECT_TRUE(view) << "the turns were never judged";
        return view ? *view : game.view();
    }

    Board board_{BOARD_WIDTH, BOARD_HEIGHT};
};

TEST_F(GameDisplayTest, FirstFrameOfANewMatchIsTheEmptyBoard) {
    Game game(Game::HUMAN, Game::HUMAN);
    // Whatever the window held before must go.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawAtRest(game);
    const Frame frame = Frame::capture();
    EXPECT_EQ(frame.differences(boardOnly(State{}, {}), WHOLE), 0)
        << "not the plain picture of the initial position";
    EXPECT_TRUE(frame.near(250, 250, BOARD_BG, 0)) << "veiled without a winner";
    EXPECT_TRUE(frame.near(10, 10, 0xFFFFFF, 0)) << "not cleared to white";
    for (int i = 0; i < POINT_COUNT; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const auto [cx, cy] = board_.windowPosition(i);
        EXPECT_TRUE(frame.near(cx + 3, cy + 3, EMPTY_COLOR));
        EXPECT_TRUE(onlyColoursBetween(frame, cx, cy, 8, 15, {BOARD_BG, GRID_COLOR}));
    }
    EXPECT_FALSE(game.view().needsRedraw);
}

TEST_F(GameDisplayTest, UnchangedMatchIsDrawnWholeAgain) {
    // The window system asks for a frame when the window was covered, with nothing changed in
    // the match: that frame must still be the whole picture.
    Game game(Game::HUMAN, Game::HUMAN);
    drawAtRest(game);
    ASSERT_FALSE(game.needsRedraw());
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    drawAtRest(game);
    EXPECT_EQ(Frame::capture().differences(boardOnly(State{}, {}), WHOLE), 0)
        << "the painted-over window was not drawn again";
    EXPECT_FALSE(game.needsRedraw());
}

TEST_F(GameDisplayTest, SidePanelNamesTheComputersStrength) {
    struct Case {
        const char* name;
        int white;
        int black;
        std::string line;  // empty: nothing between the title and the turn line
    };
    const std::vector<Case> cases{
        {"mode W at strength 1", Game::HUMAN, 1, "Strength: 1"},
        {"mode B at strength 4", 4, Game::HUMAN, "Strength: 4"},
        {"mode X at strength 5", 5, 5, "Strength: 5"},
        {"mode H has no computer", Game::HUMAN, Game::HUMAN, ""},
    };
    // Between the title's second line and the turn line.
    const Box band{BOARD_WIDTH, 86, WIDTH - 1, 125};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.white, c.black);
        drawAtRest(game);
        const Frame frame = Frame::capture();
        clearWhite();
        glLoadIdentity();
        if (!c.line.empty())
            TextRenderer::print(WIDE_LAYOUT.strength.x, WIDE_LAYOUT.strength.y, c.line,
                                WIDE_LAYOUT.strength.scale);
        const Frame reference = Frame::capture();
        if (!c.line.empty()) {
            const std::optional<Box> ink = reference.inkBounds(WHOLE);
            ASSERT_TRUE(ink.has_value());
            ASSERT_GE(ink->y0, band.y0);
            ASSERT_LE(ink->y1, band.y1);
            ASSERT_LE(ink->x1, band.x1);
        }
        EXPECT_EQ(frame.differences(reference, band), 0);
    }
}

TEST_F(GameDisplayTest, MarksOfTheLastTurnShowInTheirShapes) {
    // White keeps three pieces after the removal, so the match goes on.
    Game game(Game::HUMAN, Game::HUMAN, aboutToCloseAMill(Side::Black, {21, 22, 16, 5}));
    playMillTurn(game, Side::Black);
    const MatchView view = judged(game);
    drawAtRest(game);
    const Frame frame = Frame::capture();
    ASSERT_FALSE(view.winner);
    // Black's turn, the match's first, in the panel: a flight and a removal. Taking a1 leaves
    // White's d1 and d3 free to fly to d2 and take Black down to two: a proven loss, "??".
    const std::vector<std::string> turnLines = recordLines(view.played, view.firstSide, view.marks);
    EXPECT_EQ(turnLines, std::vector<std::string>{"1... g4-g7xa1??"});

    struct Case {
        const char* name;
        int point;
        int mark;  // its code, the shape Board::drawMark gives it; 0: none
        bool piece;
    };
    const std::vector<Case> cases{
        {"last played to, a black piece: a solid ring", 2, 1, true},
        {"last played from, now empty: a dashed ring", 14, 2, false},
        {"removed piece, now empty: a cross", 21, 3, false},
        {"unmarked black piece", 0, 0, true},
        {"unmarked black piece in the mill", 1, 0, true},
        {"unmarked white piece", 22, 0, true},
        {"unmarked white piece", 5, 0, true},
        {"unmarked empty point", 23, 0, false},
        {"unmarked empty point", 9, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.point));
        const auto [cx, cy] = board_.windowPosition(c.point);
        for (int code = 1; code <= 3; ++code)
            EXPECT_EQ(markShapeAround(frame, cx, cy, board_.markRadius(), RING_COLOR[code]),
                      code == c.mark ? code : 0);
        if (c.piece) {
            EXPECT_TRUE(ringAround(frame, cx, cy, 12, RING_COLOR[0]));
        } else if (c.mark == 0) {
            EXPECT_TRUE(onlyColoursBetween(frame, cx, cy, 8, 15, {BOARD_BG, GRID_COLOR}));
        }
    }

    // The same frame as the board view draws with the marks as highlight codes.
    Board::Highlight highlight{};
    highlight[2] = 1;
    highlight[14] = 2;
    highlight[21] = 3;
    EXPECT_EQ(frame.differences(boardOnly(view.state, highlight, turnLines), WHOLE), 0);
}

TEST_F(GameDisplayTest, WinnerVeilsTheBoardSquareAndNamesTheWinner) {
    struct WinnerCase {
        Side side;
        int piece;
        std::string text;
    };
    const std::vector<WinnerCase> winners{{Side::Black, BLACK_COLOR, "Black Won!"},
                                          {Side::White, WHITE_COLOR, "White Won!"}};
    for (const WinnerCase& w : winners) {
        SCOPED_TRACE(w.text);
        expectWinnerShown(w.side, w.piece, w.text);
    }
}

// Frames of a turn's motion, each drawn at a moment of the clock chosen by the test.

// Moving phase, White to move: White's 0 may step to 1, and no step closes a mill.
State whiteToStep() {
    State s;
    for (int p : {0, 4, 12, 17})
        s.setBoard(p, WHITE);
    for (int p : {2, 13, 20, 21})
        s.setBoard(p, BLACK);
    for (int i = 0; i < 18; ++i)
        s.incPiecesPlaced();
    return s;
}

// Moving phase, White to move, as above but with its 0 to 1 its only legal step.
State whiteForcedToStep() {
    State s;
    for (int p : {0, 12, 21, 23})
        s.setBoard(p, WHITE);
    for (int p : {8, 9, 13, 14, 17, 22})
        s.setBoard(p, BLACK);
    for (int i = 0; i < 18; ++i)
        s.incPiecesPlaced();
    return s;
}

constexpr int COMPUTER = 3;

TEST_F(GameDisplayTest, AStepCarriesThePieceAlongItsWayAndItsRingsComeAtTheEnd) {
    struct Case {
        const char* name;
        int white;
        State start;
        std::vector<int> clicks;
        Clock::duration length;
    };
    const std::vector<Case> cases{
        {"a person's own step", Game::HUMAN, whiteToStep(), {0, 1}, PERSON_SLIDE},
        {"the computer's step", COMPUTER, whiteForcedToStep(), {}, COMPUTER_SLIDE},
    };
    // White's 0 to 1 along the top row: from (57, 57) to (250, 57).
    const auto [fromX, fromY] = board_.windowPosition(0);
    const auto [toX, toY] = board_.windowPosition(1);
    const int midX = (fromX + toX) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.white, Game::HUMAN, c.start, Game::NO_PAUSE);
        for (int p : c.clicks)
            click(game, p, [p](const MatchView& v) { return v.selected == p; });
        const std::optional<MatchView> end = waitFor(game, [](const MatchView& v) {
            return v.state.getBoardAt(1) == WHITE && v.state.getTurn() == Side::Black;
        });
        ASSERT_TRUE(end) << "White never stepped";
        // The person's step is judged in the background, and its mark asks for a frame of its
        // own: it must come before the frames below, which would count that frame as theirs.
        judged(game);

        // Each frame of the motion asks for the next, up to the one that shows its end.
        const Clock::time_point t0 = Clock::now();
        game.display(t0);
        const Frame start = Frame::capture();
        EXPECT_TRUE(game.needsRedraw()) << "no frame after the first";
        game.display(t0 + c.length / 2);
        const Frame middle = Frame::capture();
        EXPECT_TRUE(game.needsRedraw()) << "no frame after the middle one";
        game.display(t0 + c.length);
        const Frame arrived = Frame::capture();
        EXPECT_FALSE(game.needsRedraw()) << "frames go on at rest";

        // Off the grid lines, inside the piece's disc (radius 12), outside an empty dot's (6).
        EXPECT_TRUE(start.near(fromX + 5, fromY + 5, WHITE_COLOR)) << "not on its first point";
        EXPECT_TRUE(start.near(toX + 5, toY + 5, BOARD_BG)) << "there before it has moved";
        EXPECT_TRUE(start.near(toX + 2, toY + 2, EMPTY_COLOR)) << "its point's dot hidden";
        EXPECT_TRUE(middle.near(midX, fromY + 6, WHITE_COLOR)) << "not halfway";
        EXPECT_TRUE(middle.near(midX - 16, fromY + 6, BOARD_BG)) << "wider than a piece";
        EXPECT_TRUE(middle.near(fromX + 5, fromY + 5, BOARD_BG));
        EXPECT_TRUE(middle.near(toX + 5, toY + 5, BOARD_BG));
        EXPECT_TRUE(arrived.near(toX + 5, toY + 5, WHITE_COLOR)) << "not on its new point";
        EXPECT_TRUE(arrived.near(fromX + 5, fromY + 5, BOARD_BG));
        EXPECT_TRUE(arrived.near(midX, fromY + 6, BOARD_BG));
        for (const Frame* moving : {&start, &middle}) {
            EXPECT_EQ(markShapeAround(*moving, toX, toY, board_.markRadius(), RING_COLOR[1]), 0)
                << "ring on its way";
            EXPECT_EQ(markShapeAround(*moving, fromX, fromY, board_.markRadius(), RING_COLOR[2]),
                      0);
        }
        EXPECT_EQ(markShapeAround(arrived, toX, toY, board_.markRadius(), RING_COLOR[1]), 1);
        EXPECT_EQ(markShapeAround(arrived, fromX, fromY, board_.markRadius(), RING_COLOR[2]), 2);
        // The last frame is the picture at rest.
        Board::Highlight highlight{};
        highlight[1] = 1;
        highlight[0] = 2;
        const Box boardArea{0, 0, BOARD_WIDTH - 1, BOARD_HEIGHT - 1};
        EXPECT_EQ(arrived.differences(boardOnly(end->state, highlight), boardArea), 0);
    }
}

TEST_F(GameDisplayTest, ARemovedPieceShrinksAwayOnceTheMillsPieceHasArrived) {
    struct Case {
        const char* name;
        int black;
        Clock::duration removalStarts;  // after the first frame that shows the removal
    };
    const std::vector<Case> cases{
        // The person's removal is a click of its own, after the step has been shown.
        {"a person's removal", Game::HUMAN, Clock::duration{}},
        // The computer's whole turn comes at once: its removal waits for its step's end.
        {"the computer's step and removal", COMPUTER, COMPUTER_SLIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Black closes the top row with 14 to 2; White keeps four pieces after the removal.
        Game game(Game::HUMAN, c.black, aboutToCloseAMill(Side::Black, {21, 22, 16, 5, 9}),
                  Game::NO_PAUSE);
        if (c.black == Game::HUMAN) {
            click(game, 14, [](const MatchView& v) { return v.selected == 14; });
            click(game, 2, [](const MatchView& v) { return v.state.getBoardAt(2) == BLACK; });
            drawAtRest(game);
            click(game, 21, [](const MatchView& v) { return v.removedPoint == 21; });
        }
        const std::optional<MatchView> removed =
            waitFor(game, [](const MatchView& v) { return v.removedPoint >= 0; });
        ASSERT_TRUE(removed) << "Black removed nothing";
        ASSERT_FALSE(removed->winner);

        const Clock::time_point t0 = Clock::now();
        game.display(t0);
        game.display(t0 + c.removalStarts);
        const Frame whole = Frame::capture();
        game.display(t0 + c.removalStarts + REMOVAL_SHRINK / 2);
        const Frame half = Frame::capture();
        game.display(t0 + c.removalStarts + REMOVAL_SHRINK);
        const Frame gone = Frame::capture();

        // Off the grid lines, 8.5 pixels from the removed piece's centre: inside it whole, but
        // outside it shrunk to half.
        const auto [cx, cy] = board_.windowPosition(removed->removedPoint);
        EXPECT_TRUE(whole.near(cx + 6, cy - 6, WHITE_COLOR)) << "not whole at first";
        EXPECT_TRUE(half.near(cx + 2, cy - 2, WHITE_COLOR)) << "gone too soon";
        EXPECT_TRUE(half.near(cx + 6, cy - 6, BOARD_BG)) << "not smaller halfway";
        EXPECT_TRUE(gone.near(cx + 4, cy, EMPTY_COLOR)) << "not gone at the end";
        for (const Frame* removing : {&whole, &half})
            EXPECT_EQ(markShapeAround(*removing, cx, cy, board_.markRadius(), RING_COLOR[3]), 0)
                << "ring too soon";
        EXPECT_EQ(markShapeAround(gone, cx, cy, board_.markRadius(), RING_COLOR[3]), 3);
        // The piece that closed the mill stands on its point by then.
        const auto [millX, millY] = board_.windowPosition(2);
        EXPECT_TRUE(whole.near(millX + 5, millY + 5, BLACK_COLOR));
    }
}

TEST_F(GameDisplayTest, AClickDuringAMotionActsAtOnceAndTheMotionJumpsToItsEnd) {
    Game game(Game::HUMAN, Game::HUMAN, whiteToStep());
    click(game, 0, [](const MatchView& v) { return v.selected == 0; });
    click(game, 1, [](const MatchView& v) { return v.state.getBoardAt(1) == WHITE; });
    const Clock::time_point t0 = Clock::now();
    game.display(t0);
    const auto [fromX, fromY] = board_.windowPosition(0);
    const auto [toX, toY] = board_.windowPosition(1);
    ASSERT_TRUE(Frame::capture().near(fromX + 5, fromY + 5, WHITE_COLOR)) << "not under way";

    // Black selects its 13 while White's piece is on its way: the match takes the click as the
    // position stands, and the next frame, however soon, shows the step done.
    click(game, 13, [](const MatchView& v) { return v.selected == 13; });
    game.display(t0 + PERSON_SLIDE / 10);
    const Frame frame = Frame::capture();
    EXPECT_TRUE(frame.near(toX + 5, toY + 5, WHITE_COLOR));
    EXPECT_TRUE(frame.near(fromX + 5, fromY + 5, BOARD_BG));
    const auto [selectedX, selectedY] = board_.windowPosition(13);
    EXPECT_EQ(markShapeAround(frame, selectedX, selectedY, board_.markRadius(), RING_COLOR[1]), 1);
}

}  // namespace
}  // namespace Tolvane::DisplayTest
