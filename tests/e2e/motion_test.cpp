#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "live_game.h"
#include "rules/reference_model.h"

// Turns shown as motion in the real window: a piece seen on its way between two points, and a
// click during the computer's step that acts at once.
namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Motion = LiveGame;

// The board's lines and neighbours, from the rule tests' plain model of the board.
const auto& MILLS = Tolvane::model::kMills;

bool neighbours(int a, int b) {
    const std::vector<int>& next = Tolvane::model::kNeighbours[a];
    return std::find(next.begin(), next.end(), b) != next.end();
}

// True when `piece` arriving on `to` (having left `from`, or -1) would close a line of three.
bool closesMill(const BoardPicture& board, int from, int to, Piece piece) {
    for (const auto& mill : MILLS) {
        if (std::find(mill.begin(), mill.end(), to) == mill.end()) continue;
        if (std::all_of(mill.begin(), mill.end(),
                        [&](int p) { return p == to || (p != from && board[p] == piece); }))
            return true;
    }
    return false;
}

// A piece is drawn in pure white or black within 12 pixels of its point. Such pixels farther
// from every point, inside the board's square, belong to a piece on its way between two points.
bool showsAPieceOnItsWay(const Frame& frame) {
    // The board's corners, where no piece ever passes, show it: not the menu's black on white,
    // nor the winner's black line.
    for (const Spot corner : {Spot{30, 30}, Spot{470, 470}})
        if (frame.at(corner.x, corner.y) != BOARD_PIXEL) return false;
    int away = 0;
    for (int y = 26; y < 475; ++y)
        for (int x = 26; x < 475; ++x) {
            const int rgb = frame.at(x, y);
            if (rgb != WHITE_PIXEL && rgb != BLACK_PIXEL) continue;
            const bool nearAPoint = std::any_of(POINTS.begin(), POINTS.end(), [&](Spot p) {
                return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) <= 14 * 14;
            });
            away += nearAPoint ? 0 : 1;
        }
    return away >= 20;
}

// A ring of `colour` all round the point, as the game marks the last turn.
bool ringOn(const Frame& frame, int point, int colour) {
    const Spot c = POINTS[point];
    for (const Spot d : {Spot{15, 0}, Spot{-15, 0}, Spot{0, 15}, Spot{0, -15}}) {
        bool found = false;
        for (int k = -1; k <= 1 && !found; ++k) {
            const int x = c.x + d.x + (d.x == 0 ? 0 : k * (d.x > 0 ? 1 : -1));
            const int y = c.y + d.y + (d.y == 0 ? 0 : k * (d.y > 0 ? 1 : -1));
            found = frame.at(x, y) == colour;
        }
        if (!found) return false;
    }
    return true;
}

TEST_F(Motion, TheComputersStepIsSeenOnItsWayBetweenTwoPoints) {
    // The computer plays itself; its steps begin once the eighteen placements are done, about
    // sixteen seconds in. One piece seen between two points, in any frame, is enough.
    typeKey(XK_x);
    const auto deadline = Clock::now() + 2min;
    bool seen = false;
    while (!seen && Clock::now() < deadline) {
        const Frame frame = capture();
        seen = showsAPieceOnItsWay(frame);
        // A match decided early is started again.
        if (!seen && showsDecidedMatch(frame)) typeKey(XK_r);
    }
    EXPECT_TRUE(seen) << "no frame showed a piece between two points";
}

// True when a line of three through `point` holds `piece` on every point.
bool inMill(const BoardPicture& board, int point, Piece piece) {
    return std::any_of(MILLS.begin(), MILLS.end(), [&](const std::array<int, 3>& mill) {
        return std::find(mill.begin(), mill.end(), point) != mill.end() &&
               std::all_of(mill.begin(), mill.end(), [&](int p) { return board[p] == piece; });
    });
}

// True when a Black piece stands in `now` where none stood in `before`.
bool blackArrived(const BoardPicture& before, const BoardPicture& now) {
    for (std::size_t p = 0; p < now.size(); ++p)
        if (now[p] == Piece::Black && before[p] != Piece::Black) return true;
    return false;
}

class AgainstTheComputer : public LiveGame {
protected:
    // Plays White's nine placements against the weakest computer, never closing a mill so that
    // the computer answers each at once, and gives the board as the moving phase begins. The
    // computer's last placements may leave White no step: then `decided` is set instead.
    ::testing::AssertionResult placeNine(BoardPicture* board, bool* decided) {
        typeKey(XK_1);
        typeKey(XK_w);
        const auto empty = [](const BoardPicture& b) { return countOf(b, Piece::Empty) == 24; };
        if (auto shown = waitForBoard("an empty board", empty, board); !shown) return shown;
        *decided = false;
        for (int turn = 0; turn < 9; ++turn) {
            int point = 0;
            while (point < 24 &&
                   ((*board)[point] != Piece::Empty || closesMill(*board, -1, point, Piece::White)))
                ++point;
            if (point == 24) return ::testing::AssertionFailure() << "no quiet point to place on";
            const int black = countOf(*board, Piece::Black);
            clickPoint(point);
            if (auto replied =
                    waitForFrame("White on " + std::to_string(point) + " and the computer's reply",
                                 [&](const Frame& f) {
                                     const auto b = f.board(mapping_);
                                     return showsDecidedMatch(f) ||
                                            (b && countOf(*b, Piece::Black) == black + 1);
                                 });
                !replied)
                return replied;
            // Two equal frames can catch a piece mid-flight when the window stalls (as under
            // Wine): only a picture whose pieces all stand on points is at rest. A decided match
            // shows its board behind the winner's veil, which the points cannot be read through.
            Frame steady;
            if (auto still = waitForFrame(
                    "a board at rest",
                    [&](const Frame& frame) {
                        if (showsDecidedMatch(frame)) return true;
                        if (!frame.board(mapping_)) return false;
                        std::this_thread::sleep_for(4 * REDRAW_TICK);
                        steady = capture();
                        return frame == steady;
                    },
                    &steady);
                !still)
                return still;
            if (showsDecidedMatch(steady)) {
                *decided = true;
                return ::testing::AssertionSuccess();
            }
            *board = *steady.board(mapping_);
        }
        return ::testing::AssertionSuccess();
    }

    // Leaves the match for the menu, from which the next game starts.
    ::testing::AssertionResult toTheMenu() {
        typeKey(XK_m);
        return waitForFrame("the menu", looksLikeMenu);
    }

    // White's step from `from` to `to`, and the removal of a Black piece if it closes a mill.
    // Each click waits for the one before it to show: the match keeps only the latest click.
    // `after` is given the board that showed the step.
    ::testing::AssertionResult step(const BoardPicture& board, int from, int to,
                                    BoardPicture* after) {
        clickPoint(from);
        if (auto selected =
                waitForFrame("White's piece on " + std::to_string(from) + " selected",
                             [&](const Frame& f) { return ringOn(f, from, PLAYED_TO_MARK_PIXEL); });
            !selected)
            return selected;
        clickPoint(to);
        if (closesMill(board, from, to, Piece::White)) {
            if (auto moved =
                    waitForBoard("White's step to " + std::to_string(to),
                                 [&](const BoardPicture& b) { return b[to] == Piece::White; });
                !moved)
                return moved;
            int removed = 0;
            while (removed < 24 &&
                   (board[removed] != Piece::Black || inMill(board, removed, Piece::Black)))
                ++removed;
            if (removed == 24)  // every Black piece stands in a mill: any may go
                removed = static_cast<int>(std::find(board.begin(), board.end(), Piece::Black) -
                                           board.begin());
            clickPoint(removed);
        }
        return waitForBoard(
            "White's step",
            [&](const BoardPicture& b) { return b[to] == Piece::White && b[from] == Piece::Empty; },
            after);
    }
};

TEST_F(AgainstTheComputer, AClickDuringTheComputersStepActsOnTheRealPosition) {
    // A game in which White is hemmed in before it steps, or by the computer's step, or whose
    // step was not caught on its way, is played again.
    for (int game = 1; game <= 3; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        BoardPicture board{};
        bool decided = false;
        ASSERT_TRUE(placeNine(&board, &decided));
        int from = -1;
        int to = -1;
        // A step that closes no mill, if White has one; else any.
        for (const bool quiet : {true, false})
            for (int p = 0; p < 24 && to < 0; ++p)
                for (int q = 0; q < 24 && to < 0; ++q)
                    if (board[p] == Piece::White && board[q] == Piece::Empty && neighbours(p, q) &&
                        (!quiet || !closesMill(board, p, q, Piece::White))) {
                        from = p;
                        to = q;
                    }
        if (decided || to < 0) {
            ASSERT_TRUE(toTheMenu());
            continue;
        }
        BoardPicture afterWhite{};
        ASSERT_TRUE(step(board, from, to, &afterWhite));

        // As soon as a frame shows the computer's piece on its way, White clicks its own piece:
        // the match takes the click in the position as it is, and marks the piece. A window that
        // stalls through the whole slide shows the step only done: that game is played again.
        bool onItsWay = false;
        ASSERT_TRUE(waitForFrame("the computer's step", [&](const Frame& f) {
            if (showsAPieceOnItsWay(f)) return onItsWay = true;
            const auto b = f.board(mapping_);
            return showsDecidedMatch(f) || (b && blackArrived(afterWhite, *b));
        }));
        if (!onItsWay) {
            ASSERT_TRUE(toTheMenu());
            continue;
        }
        clickPoint(to);
        Frame after;
        EXPECT_TRUE(waitForFrame(
            "White's piece selected, the computer's step done",
            [&](const Frame& f) {
                return showsDecidedMatch(f) ||
                       (ringOn(f, to, PLAYED_TO_MARK_PIXEL) && !showsAPieceOnItsWay(f));
            },
            &after));
        // The computer's step may leave White no step at all: the game is over, and is played
        // again.
        if (showsDecidedMatch(after)) {
            ASSERT_TRUE(toTheMenu());
            continue;
        }
        return;
    }
    FAIL() << "in three games White had no step, or none left after the computer's, or no frame "
              "showed the computer's step on its way";
}

}  // namespace
}  // namespace e2e
