#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "ai/agent.h"
#include "match/signal.h"
#include "rules/state.h"
#include "ui/board.h"

namespace Tolvane {

// What the screen shows of a match, copied under the match's lock.
struct MatchView {
    State state;
    int selected = -1;          // mark 1: last played to, or just clicked
    int previousSelected = -1;  // mark 2: last played from, or the piece of a refused move
    int removedPoint = -1;      // mark 3: last removed piece
    int winner = Global::EMPTY;
    bool needsRedraw = false;
};

// One match between White and Black, each a human at the mouse (setting 0) or the computer
// (any other setting). Creating it starts its two workers, which take turns through the turn
// signals; destroying it stops them. Always held by shared ownership.
class Game {
public:
    static constexpr int HUMAN = 0;  // the player setting of a human at the mouse

    Game(int whitePlayer, int blackPlayer);
    // Starts from `start`, a position between turns, with the side to move of `start` to play.
    Game(int whitePlayer, int blackPlayer, const State& start);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A GLUT mouse event in layout pixels: a left-button press becomes a click for the match.
    void mouse(int button, int state, int x, int y);
    // Draws the whole match screen, every time it is called (event thread, GL).
    void display();
    // True when the match has changed since the last frame was drawn.
    bool needsRedraw() const { return needsRedraw_; }
    MatchView view() const;

    // Applies one click (a point index, or -1 for no point) by the turn rules. Called by the
    // worker of the side to move.
    void playTurn(int p);

private:
    void reset();
    void resetSelected();
    void transferSelected(int p);
    void nextTurn(int p);
    void mainLoop();
    void workerLoop(Signal& turnSignal, int player);
    void makeMove(int side, int player);
    int sideToMove() const;

    std::shared_ptr<Board> boardView_;
    std::shared_ptr<State> state_;
    std::shared_ptr<Agent> agent_;
    Signal clickSignal_;
    Signal whiteTurnSignal_;
    Signal blackTurnSignal_;
    std::array<std::thread, 2> workers_;  // 0 plays Black, 1 plays White
    std::atomic<int> clickedPoint_{-1};
    std::atomic<bool> needsRedraw_{true};
    std::atomic<bool> running_{true};
    int selected_ = -1;
    int previousSelected_ = -1;
    int removedPoint_ = -1;
    int whitePlayer_;
    int blackPlayer_;
    int winner_ = Global::EMPTY;
    // Guards state_, the marks and winner_: the worker of the side to move changes them while
    // the event thread reads them. Never held while waiting on a signal or searching.
    mutable std::mutex matchLock_;
};

}  // namespace Tolvane
