#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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
#include "ui/text_renderer.h"

namespace Tolvane::DisplayTest {
namespace {

using namespace Global;

constexpr int LEFT_BUTTON = GLUT_LEFT_BUTTON;
constexpr int PRESS = GLUT_DOWN;
constexpr Box WHOLE{0, 0, WIDTH - 1, HEIGHT - 1};
constexpr Box PANEL{BOARD_WIDTH, 0, WIDTH - 1, HEIGHT - 1};

// `side` to move in the moving phase; moving 14 to 2 closes the top row 0-1-2.
State aboutToCloseAMill(int side, const std::vector<int>& opponent) {
    State s;
    for (int p : {0, 1, 14})
        s.setBoard(p, side);
    for (int p : opponent)
        s.setBoard(p, side % 2 + 1);
    for (int i = 0; i < 18; ++i)
        s.incPiecesPlaced();
    if (side == BLACK) s.incTurn();
    return s;
}

class GameDisplayTest : public GlWindowTest {
protected:
    // Clicks point p as the mouse would and waits until the match has taken the click.
    void click(Game& game, int p, const std::function<bool(const MatchView&)>& taken) {
        const auto [x, y] = board_.windowPosition(p);
        game.mouse(LEFT_BUTTON, PRESS, x, y);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!taken(game.view())) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the match did not take the click on " << p;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // `side` moves 14 to 2, closing a mill, and removes the opposing piece on 21.
    void playMillTurn(Game& game, int side) {
        click(game, 14, [](const MatchView& v) { return v.selected == 14; });
        click(game, 2, [side](const MatchView& v) { return v.state.getBoardAt(2) == side; });
        click(game, 21, [](const MatchView& v) { return v.removedPoint == 21; });
    }

    // Plays `side`'s winning mill and checks the decided match's screen: the board square
    // veiled, the side panel untouched, and `text` centred on the board.
    void expectWinnerShown(int side, int piece, const std::string& text) {
        // The opponent is down to two pieces after the removal: `side` wins.
        Game game(Game::HUMAN, Game::HUMAN, aboutToCloseAMill(side, {21, 22, 16}));
        playMillTurn(game, side);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (game.view().winner == EMPTY) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no winner declared";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(game.view().winner, side);
        game.display();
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
            {"legend ring is not veiled", 508, 305, rgbOf(RING_COLOR[1])},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Rgb got = frame.at(c.x, c.y);
            EXPECT_TRUE(frame.near(c.x, c.y, c.expected))
                << "got " << got.r << " " << got.g << " " << got.b << ", expected " << c.expected.r
                << " " << c.expected.g << " " << c.expected.b;
        }

        // The side panel is exactly as the board view drew it.
        EXPECT_EQ(frame.differences(boardOnly(final, {}), PANEL), 0);

        // Inside the board square the only black left is the winner line, centred on x 250.
        const int start = static_cast<int>(250 - TextRenderer::textWidth(text, 3.0) / 2);
        clearWhite();
        glLoadIdentity();
        TextRenderer::print(start, 250, text, 3.0);
        const Frame line = Frame::capture();
        const Box square{0, 0, BOARD_WIDTH - 1, BOARD_HEIGHT - 1};
        ASSERT_GT(line.inkCount(square), 0);
        int mismatched = 0;
        for (int y = square.y0; y <= square.y1; ++y)
            for (int x = square.x0; x <= square.x1; ++x)
                mismatched += frame.isInk(x, y) != line.isInk(x, y) ? 1 : 0;
        EXPECT_EQ(mismatched, 0);
        const std::optional<Box> ink = frame.inkBounds(square);
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR(ink->y1, 250, 3) << "baseline";
        EXPECT_NEAR((ink->x0 + ink->x1) / 2.0, 250, 8) << "centred on the board";
    }

    // What the board view alone draws for a state, in the window frame, without any overlay.
    Frame boardOnly(const State& state, const Board::Highlight& highlight) {
        clearWhite();
        loadWindowFrame();
        board_.draw(std::make_shared<State>(state), highlight);
        return Frame::capture();
    }

    Board board_{BOARD_WIDTH, BOARD_HEIGHT};
};

TEST_F(GameDisplayTest, FirstFrameOfANewMatchIsTheEmptyBoard) {
    Game game(Game::HUMAN, Game::HUMAN);
    // Whatever the window held before must go.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    game.display();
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
    game.display();
    ASSERT_FALSE(game.needsRedraw());
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    game.display();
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
        game.display();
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

TEST_F(GameDisplayTest, MarksOfTheLastTurnBecomeRings) {
    // White keeps three pieces after the removal, so the match goes on.
    Game game(Game::HUMAN, Game::HUMAN, aboutToCloseAMill(BLACK, {21, 22, 16, 5}));
    playMillTurn(game, BLACK);
    game.display();
    const Frame frame = Frame::capture();
    const MatchView view = game.view();
    ASSERT_EQ(view.winner, EMPTY);

    struct Case {
        const char* name;
        int point;
        int ring;  // -1: no ring
    };
    const std::vector<Case> cases{
        {"last played to, a black piece", 2, RING_COLOR[1]},
        {"last played from, now empty", 14, RING_COLOR[2]},
        {"removed piece, now empty", 21, RING_COLOR[3]},
        {"unmarked black piece", 0, RING_COLOR[0]},
        {"unmarked black piece in the mill", 1, RING_COLOR[0]},
        {"unmarked white piece", 22, RING_COLOR[0]},
        {"unmarked white piece", 5, RING_COLOR[0]},
        {"unmarked empty point", 23, -1},
        {"unmarked empty point", 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.point));
        const auto [cx, cy] = board_.windowPosition(c.point);
        if (c.ring >= 0)
            EXPECT_TRUE(ringAround(frame, cx, cy, 12, c.ring));
        else
            EXPECT_TRUE(onlyColoursBetween(frame, cx, cy, 8, 15, {BOARD_BG, GRID_COLOR}));
    }

    // The same frame as the board view draws with the marks as highlight codes.
    Board::Highlight highlight{};
    highlight[2] = 1;
    highlight[14] = 2;
    highlight[21] = 3;
    EXPECT_EQ(frame.differences(boardOnly(view.state, highlight), WHOLE), 0);
}

TEST_F(GameDisplayTest, WinnerVeilsTheBoardSquareAndNamesTheWinner) {
    struct WinnerCase {
        int side;
        int piece;
        std::string text;
    };
    const std::vector<WinnerCase> winners{{BLACK, BLACK_COLOR, "Black Won!"},
                                          {WHITE, WHITE_COLOR, "White Won!"}};
    for (const WinnerCase& w : winners) {
        SCOPED_TRACE(w.text);
        expectWinnerShown(w.side, w.piece, w.text);
    }
}

}  // namespace
}  // namespace Tolvane::DisplayTest
