#pragma once

// Helpers for the match tests: positions written as they look on the board, clicks at the
// window position of a point, and polling a running match until it shows something.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ai/agent.h"
#include "match/game.h"
#include "rules/global.h"
#include "rules/state.h"
#include "ui/board.h"

namespace Tolvane::match_testing {

// A position between turns. The board is written row by row as drawn (3, 3, 3, 6, 3, 3 and 3
// points from the top), 'W', 'B' or '.' per point; spaces are only for the eye.
// A literal type, so that fixtures and tables of them are built at compile time.
struct Position {
    std::string_view board;
    Side turn = Side::White;
    int placed = 0;  // 18 and the game is in the moving phase
    bool removePending = false;
};

// Built through the setters only, so the phase comes from the placement count as in a game.
inline State makeState(const Position& position) {
    State state;
    int point = 0;
    for (char c : position.board) {
        if (c == ' ') continue;
        if (point < POINT_COUNT)
            state.setBoard(point, c == 'W'   ? Global::WHITE
                                  : c == 'B' ? Global::BLACK
                                             : Global::EMPTY);
        ++point;
    }
    EXPECT_EQ(point, POINT_COUNT) << "fixture board \"" << position.board << "\"";
    if (position.turn != Side::White) state.incTurn();
    for (int i = 0; i < position.placed; ++i)
        state.incPiecesPlaced();
    state.setRemoveOpponent(position.removePending);
    return state;
}

// Everything the turn rules change, in the fixture's own notation, so a failure shows the board.
inline std::string describe(const State& state) {
    static constexpr int ROW_LENGTHS[] = {3, 3, 3, 6, 3, 3, 3};
    std::string text;
    int point = 0;
    for (int length : ROW_LENGTHS) {
        for (int i = 0; i < length; ++i, ++point) {
            const int c = state.getBoardAt(point);
            text += c == Global::WHITE ? 'W' : c == Global::BLACK ? 'B' : '.';
        }
        text += ' ';
    }
    text += state.getTurn() == Side::White ? "| White to move" : "| Black to move";
    text += state.isMovingPhase() ? ", moving" : ", placing";
    text += ", placed " + std::to_string(state.getPiecesPlaced());
    text += state.getRemoveOpponent() ? ", removal pending" : "";
    return text;
}

// Moving phase, White to move with exactly one legal step, 0 to 1: its other pieces are hemmed
// in and it has four, so it cannot fly.
inline constexpr Position WHITE_FORCED{"W.. ... ..B B..WBB ..B ... WBW", Side::White, 18};

// Moving phase, Black to move with three pieces, none on a line with another; White threatens
// two mills, 14 to 2 closing the top row and 21 to 22 the middle column. Whatever Black does,
// White closes one and takes Black down to two pieces.
inline constexpr Position BLACK_CANNOT_HOLD{"WW. ... B.. ....BW .W. BW. W..", Side::Black, 18};

struct Marks {
    int selected = -1;
    int previousSelected = -1;
    int removedPoint = -1;
    friend bool operator==(const Marks&, const Marks&) = default;
};

inline Marks marksOf(const MatchView& view) {
    return {view.selected, view.previousSelected, view.removedPoint};
}

inline std::string describe(const Marks& marks) {
    return "marks (" + std::to_string(marks.selected) + ", " +
           std::to_string(marks.previousSelected) + ", " + std::to_string(marks.removedPoint) + ")";
}

// The match's own geometry: every match builds its board view with these sizes.
inline const Board& matchBoard() {
    static const Board board(Global::BOARD_WIDTH, Global::BOARD_HEIGHT);
    return board;
}

// GLUT's codes as the window reports them.
inline constexpr int LEFT_BUTTON = 0;
inline constexpr int MIDDLE_BUTTON = 1;
inline constexpr int RIGHT_BUTTON = 2;
inline constexpr int PRESS = 0;
inline constexpr int RELEASE = 1;

inline void mouseAt(Game& game, int button, int state, int point) {
    const auto [x, y] = matchBoard().windowPosition(point);
    game.mouse(button, state, x, y);
}

inline void leftClick(Game& game, int point) {
    mouseAt(game, LEFT_BUTTON, PRESS, point);
}

// Polls the match until `done` holds for what it shows. The deadline is far beyond any search,
// even under the sanitizers; reaching it fails the test with what the match showed last.
template <class Done>
std::optional<MatchView> waitUntil(const Game& game, Done done, const std::string& what,
                                   std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        MatchView view = game.view();
        if (done(view)) return view;
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "gave up waiting for " << what << "; the match shows "
                          << describe(view.state) << ", " << describe(marksOf(view)) << ", winner "
                          << (view.winner ? nameOf(*view.winner) : "none");
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Polls `done` (say, what a match's computer has done) until it holds, for a minute at most;
// false if it never did.
template <class Done>
bool poll(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// Holds the agent's first search once it has expanded a few states, until the agent is stopped
// (or a minute has passed); `held` tells when it holds, `sawStop` whether a stop released it.
struct SearchHold {
    std::atomic<bool> held{false};
    std::atomic<bool> sawStop{false};

    void install(Agent& agent) {
        agent.setExpansionHook(100, [this, &agent] {
            if (held.exchange(true)) return;  // later searches run freely
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!agent.isStopped() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            sawStop = agent.isStopped();
        });
    }
};

// How long to watch for something that must not happen, after `count` like events took
// `elapsed` in all on this machine: fifty times one event's share, and never less than 300 ms
// (three redraw ticks), so that a slow machine widens the window instead of passing a fault.
inline std::chrono::milliseconds absenceWindow(std::chrono::steady_clock::duration elapsed,
                                               int count) {
    using std::chrono::milliseconds;
    return std::max(milliseconds(300),
                    std::chrono::duration_cast<milliseconds>(elapsed * 50 / count));
}

// That something does not happen can only be watched for a while: the match must keep showing
// `expected` for the whole window. A fault shows up as a change; a correct match never fails.
inline void expectUnchangedFor(const Game& game, const MatchView& expected,
                               std::chrono::milliseconds window) {
    const auto end = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < end) {
        const MatchView view = game.view();
        ASSERT_EQ(describe(view.state), describe(expected.state));
        ASSERT_EQ(describe(marksOf(view)), describe(marksOf(expected)));
        ASSERT_EQ(view.winner, expected.winner);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace Tolvane::match_testing
