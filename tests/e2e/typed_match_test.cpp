#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "live_game.h"
#include "rules/point_names.h"
#include "rules/reference_model.h"

// A whole match played from the keyboard alone: the person names each point of each turn, and
// no mouse button is pressed.
namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace model = Tolvane::model;

model::Board modelBoard(const BoardPicture& picture) {
    model::Board board{};
    for (int p = 0; p < 24; ++p)
        board[p] = picture[p] == Piece::White   ? Tolvane::Global::WHITE
                   : picture[p] == Piece::Black ? Tolvane::Global::BLACK
                                                : Tolvane::Global::EMPTY;
    return board;
}

// The solid ring of the point last played to, or of a piece just selected.
bool markedAsPlayedTo(const Frame& frame, int point) {
    const Spot c = POINTS[point];
    for (const Spot d : {Spot{15, 0}, Spot{-15, 0}, Spot{0, 15}, Spot{0, -15}})
        if (frame.at(c.x + d.x, c.y + d.y) != PLAYED_TO_MARK_PIXEL) return false;
    return true;
}

class TypedMatchTest : public LiveGame {
protected:
    // Types the point's name, letter then digit; their keysyms are their characters.
    void typeName(int point) {
        const std::string_view name = Tolvane::pointName(point);
        typeKey(static_cast<KeySym>(name[0]));
        typeKey(static_cast<KeySym>(name[1]));
    }

    // A frame at rest once White's turn, which leaves `played` on the board, has been shown,
    // and then the computer's reply or the end of the match. White's turn shows on its own for
    // half a second before the reply.
    ::testing::AssertionResult waitForReply(const BoardPicture& played, Frame* rest) {
        if (auto shown = waitForFrame(
                "White's turn",
                [&](const Frame& f) { return showsDecidedMatch(f) || f.board() == played; });
            !shown)
            return shown;
        if (auto replied = waitForFrame("the computer's reply",
                                        [&](const Frame& f) {
                                            return showsDecidedMatch(f) ||
                                                   (f.board() && *f.board() != played);
                                        });
            !replied)
            return replied;
        std::this_thread::sleep_for(600ms);  // its motion over
        return waitForSteadyFrame(rest);
    }
};

TEST_F(TypedMatchTest, AWholeMatchInModeWIsPlayedByTypedNamesAlone) {
    typeKey(XK_1);  // the quickest computer
    typeKey(XK_w);
    BoardPicture board{};
    ASSERT_TRUE(waitForBoard(
        "an empty board", [](const BoardPicture& b) { return countOf(b, Piece::Empty) == 24; },
        &board));
    int placed = 0;
    for (int turn = 0; turn < 300; ++turn) {
        SCOPED_TRACE("White's turn " + std::to_string(turn + 1));
        const model::Position position{modelBoard(board), Tolvane::Global::WHITE, placed,
                                       placed >= 18};
        const std::vector<model::Turn> turns = model::turns(position);
        ASSERT_FALSE(model::lost(position, turns)) << "the match should show White's loss";
        // Varied, so that the two sides do not step back and forth for ever.
        const std::vector<int>& clicks = turns[(turn * 7) % turns.size()].move;
        BoardPicture expected = board;
        for (std::size_t i = 0; i < clicks.size(); ++i) {
            const int p = clicks[i];
            typeName(p);
            const std::string what = "point " + std::string(Tolvane::pointName(p));
            if (position.moving && i == 0) {
                ASSERT_TRUE(waitForFrame(what + " selected",
                                         [&](const Frame& f) { return markedAsPlayedTo(f, p); }));
                expected[p] = Piece::Empty;
            } else {
                expected[p] = expected[p] == Piece::Black ? Piece::Empty : Piece::White;
                // The last click's board may already show the computer's reply.
                if (i + 1 == clicks.size()) break;
                ASSERT_TRUE(waitForBoard(
                    what + " played", [&](const BoardPicture& b) { return b[p] == expected[p]; }));
            }
        }
        if (!position.moving) placed += 2;
        Frame rest;
        ASSERT_TRUE(waitForReply(expected, &rest));
        if (showsDecidedMatch(rest)) {
            SUCCEED() << "decided after " << turn + 1 << " turns of White's";
            return;
        }
        ASSERT_TRUE(rest.board());
        board = *rest.board();
    }
    FAIL() << "the match did not end";
}

}  // namespace
}  // namespace e2e
