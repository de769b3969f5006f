#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "live_game.h"

// Each test starts the real game and waits for its menu (LiveGame::SetUp), then plays it through
// the keyboard and mouse and judges it by the window's pixels.
namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using AppWindow = LiveGame;
using MatchScreen = LiveGame;
using Navigation = LiveGame;

bool emptyBoard(const BoardPicture& board) {
    return countOf(board, Piece::Empty) == 24;
}

// The computer has played: pieces on the board, or the match already decided.
bool showsPiecesOrDecided(const Frame& frame) {
    const std::optional<BoardPicture> board = frame.board();
    return (board && countOf(*board, Piece::Empty) < 24) || showsDecidedMatch(frame);
}

std::string pieceName(Piece piece) {
    return piece == Piece::White ? "White" : piece == Piece::Black ? "Black" : "no";
}

TEST_F(AppWindow, IsTitledAndSizedForTheGame) {
    EXPECT_EQ(windowTitle(display_, window_), "Nine Men Morris");
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, window_, &attributes));
    EXPECT_EQ(attributes.width, WINDOW_WIDTH);
    EXPECT_EQ(attributes.height, WINDOW_HEIGHT);
}

struct AgainstComputerCase {
    std::string name;
    KeySym key;
    bool computerOpens;   // the computer plays White and moves without any input
    Piece human;          // the colour the person's click places
    int whiteAfterReply;  // pieces on the board once the computer has answered the click
    int blackAfterReply;
};

TEST_F(MatchScreen, HumanAgainstComputerTakesTurnsWithThePerson) {
    // Both cases share one start-up: M brings the menu back between them.
    const std::vector<AgainstComputerCase> cases{
        {"W: the person plays White", XK_w, false, Piece::White, 1, 1},
        {"B: the person plays Black", XK_b, true, Piece::Black, 2, 1},
    };
    for (const AgainstComputerCase& c : cases) {
        SCOPED_TRACE(c.name);
        typeKey(c.key);
        // The board is shown empty first, also when the computer opens: it waits its pause.
        BoardPicture board{};
        ASSERT_TRUE(waitForBoard("an empty board", emptyBoard, &board));
        if (c.computerOpens) {
            ASSERT_TRUE(waitForBoard(
                "the computer's opening White piece",
                [](const BoardPicture& b) {
                    return countOf(b, Piece::White) == 1 && countOf(b, Piece::Black) == 0;
                },
                &board));
        }
        int point = 0;
        while (board[point] != Piece::Empty)
            ++point;
        const Piece computer = c.human == Piece::White ? Piece::Black : Piece::White;
        const int whiteBeforeReply = c.whiteAfterReply - (computer == Piece::White ? 1 : 0);
        const int blackBeforeReply = c.blackAfterReply - (computer == Piece::Black ? 1 : 0);
        const auto showing = [&](int white, int black) {
            return [&, white, black](const BoardPicture& b) {
                return b[point] == c.human && countOf(b, Piece::White) == white &&
                       countOf(b, Piece::Black) == black;
            };
        };

        // The person's piece is seen on its own for a while: 0.2 s after the click the
        // computer's reply, half a second behind it, is not yet shown.
        clickPoint(point);
        const auto clicked = Clock::now();
        const std::string placed = pieceName(c.human) + " on point " + std::to_string(point);
        ASSERT_TRUE(waitForBoard(placed, showing(whiteBeforeReply, blackBeforeReply)));
        std::this_thread::sleep_until(clicked + 200ms);
        EXPECT_TRUE(waitForBoard(placed + " alone, 0.2 s after the click",
                                 showing(whiteBeforeReply, blackBeforeReply), nullptr, 0ms));
        // The reply follows within two seconds of the click.
        EXPECT_TRUE(waitForBoard(
            placed + " and the reply within 2 s", showing(c.whiteAfterReply, c.blackAfterReply),
            nullptr,
            std::chrono::duration_cast<std::chrono::milliseconds>(clicked + 2s - Clock::now())));
        typeKey(XK_m);
        ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));
    }
}

TEST_F(MatchScreen, TwoHumansAlternateAndAMillRemovesAPiece) {
    typeKey(XK_h);
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));

    // White closes the top row while Black builds on the left.
    for (const auto& [point, colour] : MILL_OPENING) {
        SCOPED_TRACE("placing on point " + std::to_string(point));
        clickPoint(point);
        expected[point] = colour;
        ASSERT_TRUE(waitForBoard(pieceName(colour) + " on point " + std::to_string(point),
                                 [&](const BoardPicture& b) { return b == expected; }));
    }
    Frame beforeRemoval;
    ASSERT_TRUE(waitForSteadyFrame(&beforeRemoval));

    // The mill lets White take Black's piece on 9; then it is Black's turn to place.
    clickPoint(9);
    expected[9] = Piece::Empty;
    Frame afterRemoval;
    ASSERT_TRUE(waitForBoard("Black's piece on 9 removed",
                             [&](const BoardPicture& b) { return b == expected; }));
    ASSERT_TRUE(waitForSteadyFrame(&afterRemoval));
    EXPECT_FALSE(afterRemoval.sameIn(beforeRemoval, STATUS_PANEL))
        << "the side panel still shows the position before the removal";

    clickPoint(3);
    expected[3] = Piece::Black;
    EXPECT_TRUE(
        waitForBoard("Black on point 3", [&](const BoardPicture& b) { return b == expected; }));
}

// Mode X, three seconds after its key: about a turn a second, so 2 to 7 pieces and no winner.
void expectAFewTurnsAfterThreeSeconds(const Frame& frame) {
    ASSERT_FALSE(showsDecidedMatch(frame)) << "the match was decided within three seconds";
    const std::optional<BoardPicture> board = frame.board();
    ASSERT_TRUE(board) << "no board three seconds after X";
    const int pieces = countOf(*board, Piece::White) + countOf(*board, Piece::Black);
    EXPECT_GE(pieces, 2);
    EXPECT_LE(pieces, 7);
}

TEST_F(MatchScreen, ComputerPlaysAgainstItselfAboutATurnASecond) {
    typeKey(XK_x);
    const auto started = Clock::now();
    ASSERT_TRUE(waitForBoard("the empty board, before the first turn", emptyBoard));

    // Three seconds in, a few turns are on the board and nobody has won.
    std::this_thread::sleep_until(started + 3s);
    Frame last = capture();
    expectAFewTurnsAfterThreeSeconds(last);

    // And it goes on by itself, turn after turn.
    for (int change = 1; change <= 2; ++change) {
        SCOPED_TRACE("change " + std::to_string(change));
        const Frame previous = last;
        ASSERT_TRUE(waitForFrame(
            "a further turn", [&](const Frame& f) { return f != previous && f.board(); }, &last));
    }
}

struct ModeKeyCase {
    std::string name;
    KeySym key;
    bool shifted;
};

TEST_F(Navigation, EveryModeKeyOpensTheBoardAndMReturnsToTheMenu) {
    // Keys are case-insensitive; half the cases type the capital letter.
    const std::vector<ModeKeyCase> cases{
        {"w", XK_w, false}, {"B", XK_b, true}, {"h", XK_h, false}, {"X", XK_x, true}};
    for (const ModeKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        typeKey(c.key, c.shifted);
        ASSERT_TRUE(waitForFrame("the board",
                                 [](const Frame& f) { return f.board() || showsDecidedMatch(f); }));
        typeKey(XK_m);
        ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));
    }
}

TEST_F(Navigation, RRestartsTheSameModeOnAnEmptyBoard) {
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    Frame fresh;
    ASSERT_TRUE(waitForSteadyFrame(&fresh));
    clickPoint(0);
    ASSERT_TRUE(waitForBoard("White on point 0",
                             [](const BoardPicture& b) { return b[0] == Piece::White; }));
    clickPoint(9);
    ASSERT_TRUE(waitForBoard("Black on point 9",
                             [](const BoardPicture& b) { return b[9] == Piece::Black; }));

    typeKey(XK_r);
    ASSERT_TRUE(waitForBoard("an empty board after the restart", emptyBoard));
    Frame restarted;
    ASSERT_TRUE(waitForSteadyFrame(&restarted));
    EXPECT_TRUE(restarted.sameIn(fresh, STATUS_PANEL))
        << "the side panel differs from that of a new match";

    // Still two humans: White's click and then Black's both place pieces.
    clickPoint(4);
    ASSERT_TRUE(waitForBoard("White on point 4",
                             [](const BoardPicture& b) { return b[4] == Piece::White; }));
    clickPoint(5);
    EXPECT_TRUE(waitForBoard("Black on point 5", [](const BoardPicture& b) {
        return b[5] == Piece::Black && countOf(b, Piece::White) == 1 &&
               countOf(b, Piece::Black) == 1;
    }));
}

TEST_F(Navigation, RDuringAComputerMatchStartsItAfresh) {
    typeKey(XK_x);
    ASSERT_TRUE(waitForBoard("two pieces", [](const BoardPicture& b) {
        return countOf(b, Piece::White) + countOf(b, Piece::Black) >= 2;
    }));
    typeKey(XK_r);
    ASSERT_TRUE(waitForBoard("an empty board after the restart", emptyBoard));
    // Still the computer on both sides: the new match plays itself.
    EXPECT_TRUE(waitForBoard("the new match's first piece",
                             [](const BoardPicture& b) { return countOf(b, Piece::White) == 1; }));
}

TEST_F(Navigation, MDuringTheComputersPauseReturnsToTheMenuAtTheNextFrame) {
    typeKey(XK_x);
    // White has just played: Black's pause of most of a second has begun.
    ASSERT_TRUE(waitForBoard("White's first piece", [](const BoardPicture& b) {
        return countOf(b, Piece::White) == 1 && countOf(b, Piece::Black) == 0;
    }));
    typeKey(XK_m);
    // The menu is drawn at the next redraw tick. Three ticks leave room for a poll and a
    // capture; a match that slept through its pause would keep the window for most of a second.
    EXPECT_TRUE(waitForFrame("the menu", looksLikeMenu, nullptr, 3 * REDRAW_TICK));
}

TEST_F(Navigation, KeyThatNamesNoModeShowsTheWayBackToTheMenu) {
    // Q names no mode: the menu gives way to a match screen without a match, which shows only
    // the hint of the way back. There a mode key and clicks change nothing.
    typeKey(XK_q);
    ASSERT_TRUE(waitForFrame("the empty match screen with its hint", showsEmptyMatchScreen));
    typeKey(XK_h);
    clickPoint(0);
    Frame afterQ;
    ASSERT_TRUE(waitForSteadyFrame(&afterQ));
    EXPECT_TRUE(showsEmptyMatchScreen(afterQ)) << "H after Q started a match";

    // M returns to the menu, where H now starts a match.
    typeKey(XK_m);
    ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));
    typeKey(XK_h);
    EXPECT_TRUE(waitForBoard("an empty board", emptyBoard));
}

struct ResizeCase {
    std::string name;
    int width;
    int height;
    int point;  // clicked at the new size
    Piece placed;
};

TEST_F(AppWindow, BoardFollowsTheWindowsSizeAndClicksLandOnItsPoints) {
    typeKey(XK_h);
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    clickPoint(0);
    expected[0] = Piece::White;
    ASSERT_TRUE(waitForBoard("White on 0", [&](const BoardPicture& b) { return b == expected; }));

    const std::vector<ResizeCase> cases{
        {"1050 by 750: the layout half as large again", 1050, 750, 9, Piece::Black},
        {"1000 by 600: scaled by 1.2 and centred", 1000, 600, 23, Piece::White},
        {"back to 700 by 500", 700, 500, 14, Piece::Black},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        resizeWindow(c.width, c.height);
        Frame frame;
        ASSERT_TRUE(waitForFrame(
            "the same pieces at the new size",
            [&](const Frame& f) {
                return f.width() == c.width && f.height() == c.height &&
                       f.board(mapping_) == expected;
            },
            &frame));
        // The border beside the scaled layout, if the window's shape leaves one, is white.
        int notWhite = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool border = x < mapping_.left - 1 || x > mapping_.right() ||
                                    y < mapping_.top - 1 || y > mapping_.bottom();
                const int rgb = frame.at(x, y);
                if (border && rgb != -1 && rgb != WHITE_PIXEL) ++notWhite;  // -1: off the screen
            }
        EXPECT_EQ(notWhite, 0) << "border pixels that are not white";

        // A click on the border hits no point; the next click on a drawn point plays there.
        if (mapping_.left >= 2) clickAt(static_cast<int>(mapping_.left / 2), c.height / 2);
        clickPoint(c.point);
        expected[c.point] = c.placed;
        ASSERT_TRUE(waitForBoard(pieceName(c.placed) + " on " + std::to_string(c.point),
                                 [&](const BoardPicture& b) { return b == expected; }));
    }
}

// Black pixels and the darkest greys of their smoothed edges, the side panel's text, in the
// window's rectangle [x0, x1) by [y0, y1).
int blackPixels(const Frame& frame, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += isTextInk(frame.at(x, y)) ? 1 : 0;
    return n;
}

TEST_F(AppWindow, ATallWindowShowsThePanelBelowTheBoardAndForgivesAClickOffAPoint) {
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    // 500 by 900: the tall layout, 500 by 700, at its own size, 100 pixels from the top.
    resizeWindow(500, 900);
    ASSERT_EQ(mapping_.layoutHeight, 700);
    Frame frame;
    ASSERT_TRUE(waitForFrame(
        "the empty board at the top of the tall layout",
        [&](const Frame& f) {
            return f.width() == 500 && f.height() == 900 && f.board(mapping_) &&
                   emptyBoard(*f.board(mapping_));
        },
        &frame));
    ASSERT_TRUE(waitForSteadyFrame(&frame));
    // The board's square spans the window's width, margins aside.
    const Spot squareLeft = mapping_.at({27, 250});
    const Spot squareRight = mapping_.at({473, 250});
    EXPECT_EQ(frame.at(squareLeft.x, squareLeft.y), BOARD_PIXEL);
    EXPECT_EQ(frame.at(squareRight.x, squareRight.y), BOARD_PIXEL);
    // The panel's lines lie below the board, in both halves of the width; none beside it.
    const int boardBottom = mapping_.at({0, 476}).y;
    EXPECT_GT(blackPixels(frame, 0, boardBottom, 250, frame.height()), 500) << "left column";
    EXPECT_GT(blackPixels(frame, 250, boardBottom, 500, frame.height()), 500) << "right column";
    EXPECT_EQ(blackPixels(frame, 0, 0, 500, boardBottom), 0) << "text beside or over the board";

    // Clicks 20 layout pixels off a point's centre land on it.
    const std::vector<std::pair<int, Spot>> clicks{{9, {20, 0}}, {23, {-12, -16}}};
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    Piece colour = Piece::White;
    for (const auto& [point, off] : clicks) {
        SCOPED_TRACE("20 pixels off point " + std::to_string(point));
        const Spot at = mapping_.at({POINTS[point].x + off.x, POINTS[point].y + off.y});
        clickAt(at.x, at.y);
        expected[point] = colour;
        ASSERT_TRUE(waitForBoard(pieceName(colour) + " on " + std::to_string(point),
                                 [&](const BoardPicture& b) { return b == expected; }));
        colour = Piece::Black;
    }
}

// A window of the harness's own over the game's, in a colour the game never draws.
class CoveringWindow {
public:
    CoveringWindow(Display* display, Window over) : display_(display) {
        XWindowAttributes covered{};
        XGetWindowAttributes(display, over, &covered);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, over, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = COVER_PIXEL;
        window_ = XCreateWindow(
            display, DefaultRootWindow(display), x, y, static_cast<unsigned>(covered.width),
            static_cast<unsigned>(covered.height), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, window_);
        XSync(display, False);
    }
    ~CoveringWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

    static constexpr int COVER_PIXEL = 0xFF00FF;

private:
    Display* display_;
    Window window_ = 0;
};

bool showsCover(const Frame& frame) {
    return frame.at(250, 250) == CoveringWindow::COVER_PIXEL &&
           frame.at(600, 100) == CoveringWindow::COVER_PIXEL;
}

bool anyCoverLeft(const Frame& frame) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.at(x, y) == CoveringWindow::COVER_PIXEL) return true;
    return false;
}

TEST_F(AppWindow, UncoveredMatchIsDrawnAgain) {
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    clickPoint(4);
    ASSERT_TRUE(waitForBoard("White on 4", [](const BoardPicture& b) {
        return b[4] == Piece::White && countOf(b, Piece::White) == 1;
    }));
    clickPoint(13);
    BoardPicture before{};
    ASSERT_TRUE(waitForBoard(
        "Black on 13",
        [](const BoardPicture& b) {
            return b[13] == Piece::Black && countOf(b, Piece::Black) == 1;
        },
        &before));
    Frame drawn;
    ASSERT_TRUE(waitForSteadyFrame(&drawn));

    // Nothing changes in the match meanwhile, so only the window system's request to draw the
    // uncovered window can bring the picture back.
    {
        CoveringWindow cover(display_, window_);
        ASSERT_TRUE(waitForFrame("the covering window over the game's", showsCover));
    }
    Frame after;
    ASSERT_TRUE(waitForFrame(
        "the board and its pieces drawn again",
        [&](const Frame& f) { return f.board() == before && !anyCoverLeft(f); }, &after));
    ASSERT_TRUE(waitForSteadyFrame(&after));
    EXPECT_TRUE(after == drawn) << "the picture differs from the one before it was covered";
}

struct CloseCase {
    std::string name;
    KeySym modeKey;  // NoSymbol: close on the menu
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case needs its own start-up, since the window is gone afterwards.
class Closing : public LiveGame, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, ExitsWithStatusZero) {
    if (GetParam().modeKey != NoSymbol) {
        typeKey(GetParam().modeKey);
        // Pieces have appeared, so the computer is most likely searching for its next turn
        // (in the optimised build the match may be decided already).
        ASSERT_TRUE(waitForFrame("the first pieces", showsPiecesOrDecided));
    }
    closeWindow();
    int status = 0;
    ASSERT_TRUE(waitForExit(&status));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Window, Closing,
                         ::testing::Values(CloseCase{"OnTheMenu", NoSymbol},
                                           CloseCase{"DuringTheComputersSearch", XK_x}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return info.param.name;
                         });

using TakeBack = LiveGame;

bool onePieceOn(const BoardPicture& board, int point, Piece piece) {
    return board[point] == piece && countOf(board, Piece::Empty) == 23;
}

TEST_F(TakeBack, UndoesThePersonsTurnAndTheReplyAndPlayGoesOn) {
    // U and Ctrl+Z do the same.
    struct KeyCase {
        std::string name;
        KeySym modifier;
        KeySym key;
    };
    const std::vector<KeyCase> cases{{"U", NoSymbol, XK_u}, {"Ctrl+Z", XK_Control_L, XK_z}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        typeKey(XK_w);
        ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
        Frame fresh;
        ASSERT_TRUE(waitForSteadyFrame(&fresh));
        clickPoint(0);
        ASSERT_TRUE(waitForBoard("White on 0 and the reply", [](const BoardPicture& b) {
            return b[0] == Piece::White && countOf(b, Piece::Black) == 1;
        }));

        typeChord(c.modifier, c.key);
        ASSERT_TRUE(waitForBoard("the empty board again", emptyBoard));
        Frame undone;
        ASSERT_TRUE(waitForSteadyFrame(&undone));
        EXPECT_TRUE(undone.sameIn(fresh, STATUS_PANEL))
            << "the side panel differs from that of the empty board with White to move";

        // White places again, elsewhere, and the computer answers that.
        clickPoint(23);
        EXPECT_TRUE(waitForBoard("White on 23 and a new reply", [](const BoardPicture& b) {
            // The reply may well take 0, free again; White's piece there is gone.
            return b[23] == Piece::White && countOf(b, Piece::White) == 1 &&
                   countOf(b, Piece::Black) == 1;
        }));
        typeKey(XK_m);
        ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));
    }
}

TEST_F(TakeBack, DuringTheComputersPauseItsReplyNeverShows) {
    typeKey(XK_w);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    clickPoint(0);
    const auto clicked = Clock::now();
    ASSERT_TRUE(waitForBoard("White on 0",
                             [](const BoardPicture& b) { return onePieceOn(b, 0, Piece::White); }));
    // The reply waits half a second after the click; 0.2 s in, it has not shown.
    std::this_thread::sleep_until(clicked + 200ms);
    typeKey(XK_u);
    ASSERT_TRUE(waitForBoard("the empty board", emptyBoard));
    // Long past the reply's moment, the board is still empty.
    std::this_thread::sleep_until(Clock::now() + 2s);
    const std::optional<BoardPicture> later = capture().board();
    ASSERT_TRUE(later) << "no board 2 s after the take-back";
    EXPECT_TRUE(emptyBoard(*later)) << countOf(*later, Piece::Black) << " Black pieces";
}

TEST_F(TakeBack, BetweenTwoPeopleTakesBackTheLastTurnOfEither) {
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    clickPoint(0);
    ASSERT_TRUE(waitForBoard("White on 0",
                             [](const BoardPicture& b) { return onePieceOn(b, 0, Piece::White); }));
    clickPoint(9);
    ASSERT_TRUE(waitForBoard("Black on 9", [](const BoardPicture& b) {
        return b[9] == Piece::Black && countOf(b, Piece::Empty) == 22;
    }));
    typeKey(XK_u);
    ASSERT_TRUE(waitForBoard("White's piece alone",
                             [](const BoardPicture& b) { return onePieceOn(b, 0, Piece::White); }));
    // Black is to move again: its click places a Black piece.
    clickPoint(10);
    EXPECT_TRUE(waitForBoard("Black on 10", [](const BoardPicture& b) {
        return b[0] == Piece::White && b[10] == Piece::Black && countOf(b, Piece::Empty) == 22;
    }));
}

TEST_F(TakeBack, LiftsTheVeilOfADecidedMatch) {
    // Eighteen placements that leave White hemmed in: every White piece has only pieces next
    // to it, so White cannot move and Black wins with its last placement.
    const std::vector<int> white{8, 11, 12, 15, 16, 19, 20, 21, 23};
    const std::vector<int> black{6, 7, 9, 10, 13, 14, 17, 18, 22};
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    for (std::size_t i = 0; i < white.size(); ++i) {
        for (const auto& [point, colour] :
             {std::pair{white[i], Piece::White}, std::pair{black[i], Piece::Black}}) {
            SCOPED_TRACE("placing on point " + std::to_string(point));
            clickPoint(point);
            expected[point] = colour;
            if (i + 1 == white.size() && colour == Piece::Black) break;  // the veil comes next
            ASSERT_TRUE(waitForBoard(pieceName(colour) + " on point " + std::to_string(point),
                                     [&](const BoardPicture& b) { return b == expected; }));
        }
    }
    ASSERT_TRUE(waitForFrame("Black's win", showsDecidedMatch));

    typeKey(XK_u);
    expected[black.back()] = Piece::Empty;
    Frame undone;
    EXPECT_TRUE(waitForFrame(
        "the board without the veil or Black's last piece",
        [&](const Frame& f) { return f.board() == expected && !showsDecidedMatch(f); }, &undone));
}

using Strength = LiveGame;

// The menu's line "1-5: Computer strength (now N)", and the match screen's "Strength: N" under
// the side panel's title.
constexpr Region MENU_STRENGTH_LINE{0, 449, WINDOW_WIDTH, WINDOW_HEIGHT};
constexpr Region PANEL_STRENGTH_LINE{505, 86, WINDOW_WIDTH, 126};

TEST_F(Strength, ADigitOnTheMenuSetsItAndTheMatchesPlayAtIt) {
    Frame atThree;
    ASSERT_TRUE(waitForSteadyFrame(&atThree));
    ASSERT_TRUE(looksLikeMenu(atThree));

    // A strength-3 match's panel line, to tell the strength-1 line from.
    typeKey(XK_w);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    Frame matchAtThree;
    ASSERT_TRUE(waitForSteadyFrame(&matchAtThree));
    typeKey(XK_m);
    ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));

    // 1 stays on the menu and changes the strength line alone.
    typeKey(XK_1);
    Frame atOne;
    ASSERT_TRUE(waitForFrame(
        "the menu showing another strength",
        [&](const Frame& f) { return looksLikeMenu(f) && !f.sameIn(atThree, MENU_STRENGTH_LINE); },
        &atOne));
    EXPECT_TRUE(atOne.sameIn(atThree, {0, 0, WINDOW_WIDTH, MENU_STRENGTH_LINE.top}))
        << "more than the strength line changed";
    typeKey(XK_3);
    EXPECT_TRUE(waitForFrame("strength 3 shown again", [&](const Frame& f) {
        return f.sameIn(atThree, MENU_STRENGTH_LINE);
    }));
    typeKey(XK_1);
    ASSERT_TRUE(waitForFrame("strength 1 shown again",
                             [&](const Frame& f) { return f.sameIn(atOne, MENU_STRENGTH_LINE); }));

    // W at strength 1: the panel names another strength, and the computer replies.
    typeKey(XK_w);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    Frame matchAtOne;
    ASSERT_TRUE(waitForSteadyFrame(&matchAtOne));
    EXPECT_FALSE(matchAtOne.sameIn(matchAtThree, PANEL_STRENGTH_LINE));
    clickPoint(0);
    EXPECT_TRUE(waitForBoard("White on 0 and the reply", [](const BoardPicture& b) {
        return b[0] == Piece::White && countOf(b, Piece::Black) == 1;
    }));

    // R keeps strength 1.
    typeKey(XK_r);
    ASSERT_TRUE(waitForBoard("an empty board after the restart", emptyBoard));
    Frame restarted;
    ASSERT_TRUE(waitForSteadyFrame(&restarted));
    EXPECT_TRUE(restarted.sameIn(matchAtOne, PANEL_STRENGTH_LINE));
}

TEST_F(Strength, TheStrongestPlaysItselfAtTheSamePace) {
    typeKey(XK_5);
    ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));
    typeKey(XK_x);
    const auto started = Clock::now();
    ASSERT_TRUE(waitForBoard("the empty board, before the first turn", emptyBoard));
    std::this_thread::sleep_until(started + 3s);
    expectAFewTurnsAfterThreeSeconds(capture());
}

using Learning = LiveGame;

// Two people play a mill and its removal; H marks a hint on the board in its own colour, and U
// then Ctrl+Y puts the board back exactly as it was.
TEST_F(Learning, TheHintShowsAndRedoRestoresTheBoard) {
    constexpr int HINT_PIXEL = 0x8800FF;  // the palette's violet
    constexpr Region BOARD_SQUARE{0, 0, 500, 500};
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board", emptyBoard));
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    const std::vector<std::pair<int, Piece>> clicks{
        {0, Piece::White}, {9, Piece::Black}, {1, Piece::White}, {10, Piece::Black},
        {2, Piece::White}, {9, Piece::Empty}, {3, Piece::Black}};
    for (const auto& [point, colour] : clicks) {
        SCOPED_TRACE("clicking point " + std::to_string(point));
        clickPoint(point);
        expected[point] = colour;
        ASSERT_TRUE(waitForBoard("point " + std::to_string(point),
                                 [&](const BoardPicture& b) { return b == expected; }));
    }
    Frame played;
    ASSERT_TRUE(waitForSteadyFrame(&played));

    const auto hinted = [&](const Frame& frame) {
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                if (frame.at(x, y) == HINT_PIXEL) return true;
        return false;
    };
    EXPECT_FALSE(hinted(played)) << "a hint before H";
    typeKey(XK_h);
    ASSERT_TRUE(waitForFrame("the hint's mark", hinted));

    typeKey(XK_u);
    ASSERT_TRUE(waitForBoard("Black's piece on 3 taken back",
                             [](const BoardPicture& b) { return b[3] == Piece::Empty; }));
    typeChord(XK_Control_L, XK_y);
    ASSERT_TRUE(waitForBoard("Black's piece on 3 again",
                             [&](const BoardPicture& b) { return b == expected; }));
    Frame redone;
    ASSERT_TRUE(waitForSteadyFrame(&redone));
    EXPECT_TRUE(redone.sameIn(played, BOARD_SQUARE)) << "the board differs after U and Ctrl+Y";
}

}  // namespace
}  // namespace e2e
