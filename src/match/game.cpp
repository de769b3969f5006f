#include "match/game.h"

#include <algorithm>

namespace Tolvane {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;

namespace {

// GLUT's codes for the left button and a press.
constexpr int LEFT_BUTTON = 0;
constexpr int BUTTON_DOWN = 0;

}  // namespace

Game::Game(int whitePlayer, int blackPlayer)
    : boardView_(std::make_shared<Board>(Global::BOARD_WIDTH, Global::BOARD_HEIGHT)),
      state_(std::make_shared<State>()),
      agent_(std::make_shared<Agent>()),
      whitePlayer_(whitePlayer),
      blackPlayer_(blackPlayer) {
    reset();
    mainLoop();
}

Game::Game(int whitePlayer, int blackPlayer, const State& start)
    : boardView_(std::make_shared<Board>(Global::BOARD_WIDTH, Global::BOARD_HEIGHT)),
      state_(std::make_shared<State>(start)),
      agent_(std::make_shared<Agent>()),
      whitePlayer_(whitePlayer),
      blackPlayer_(blackPlayer) {
    resetSelected();
    mainLoop();
}

Game::~Game() {
    running_ = false;
    agent_->stop();  // a search under way ends at once; its worker then sees running_ false
    clickSignal_.post();
    whiteTurnSignal_.post();
    blackTurnSignal_.post();
    for (std::thread& worker : workers_)
        worker.join();
}

void Game::reset() {
    state_->reset();
    resetSelected();
}

void Game::resetSelected() {
    selected_ = -1;
    previousSelected_ = -1;
    removedPoint_ = -1;
}

void Game::transferSelected(int p) {
    previousSelected_ = selected_;
    selected_ = p;
    removedPoint_ = -1;
}

void Game::nextTurn(int p) {
    // A mill keeps the turn with the side to move until it has removed a piece.
    if (state_->checkMill(p))
        state_->setRemoveOpponent(true);
    else
        state_->incTurn();
}

void Game::playTurn(int p) {
    std::lock_guard lock(matchLock_);
    if (!running_) return;
    if (p == -1) {
        // The cleared marks show with the next redraw that something else causes.
        resetSelected();
        return;
    }
    State& s = *state_;
    const int side = s.getTurn();
    if (s.getRemoveOpponent()) {
        // While a removal is pending only a removable opposing piece counts.
        const std::vector<int> removable = s.getRemovable();
        if (std::find(removable.begin(), removable.end(), p) != removable.end()) {
            s.setBoard(p, EMPTY);
            s.setRemoveOpponent(false);
            s.incTurn();
            removedPoint_ = p;
        }
    } else if (s.isPlacingPhase() && s.getBoardAt(p) == EMPTY) {
        s.setBoard(p, side);
        nextTurn(p);  // before counting, so a mill on the 18th placement still removes
        s.incPiecesPlaced();
        transferSelected(p);
        previousSelected_ = -1;
    } else if (s.isMovingPhase() && selected_ != -1 && s.getBoardAt(p) == EMPTY &&
               s.getBoardAt(selected_) == side) {
        // A side with exactly three pieces flies to any empty point.
        if (s.count(side) == 3 || s.areAdjacent(p, selected_)) {
            s.setBoard(p, side);
            s.setBoard(selected_, EMPTY);
            nextTurn(p);
        }
        transferSelected(p);
    } else {
        // Anything else marks the clicked point alone; in the moving phase this selects a piece.
        transferSelected(p);
        previousSelected_ = -1;
    }
    needsRedraw_ = true;
}

void Game::mainLoop() {
    workers_[0] = std::thread(&Game::workerLoop, this, std::ref(blackTurnSignal_), blackPlayer_);
    workers_[1] = std::thread(&Game::workerLoop, this, std::ref(whiteTurnSignal_), whitePlayer_);
    (sideToMove() == WHITE ? whiteTurnSignal_ : blackTurnSignal_).post();
}

void Game::workerLoop(Signal& turnSignal, int player) {
    while (running_) {
        turnSignal.wait();
        makeMove(sideToMove(), player);
        if (running_) needsRedraw_ = true;
    }
}

int Game::sideToMove() const {
    std::lock_guard lock(matchLock_);
    return state_->getTurn();
}

void Game::makeMove(int side, int player) {
    if (!running_) return;

    // 1. Play clicks until the turn passes: a human's from the mouse, the computer's from its
    // search, which works on a copy so that the lock is free meanwhile.
    while (sideToMove() == side && running_) {
        if (player == HUMAN) {
            clickSignal_.wait();
            playTurn(clickedPoint_);
        } else {
            State copy = view().state;
            playTurn(agent_->getNextMove(copy, player));
        }
    }

    // 2. End of turn, on the match's own state: declare the winner or hand over.
    {
        std::lock_guard lock(matchLock_);
        if (state_->getTurn() == side) return;  // stopped mid-turn
        if (state_->isTerminal()) {
            winner_ = side;
            return;
        }
    }
    (side == WHITE ? blackTurnSignal_ : whiteTurnSignal_).post();
}

void Game::mouse(int button, int state, int x, int y) {
    if (button != LEFT_BUTTON || state != BUTTON_DOWN) return;
    clickedPoint_ = boardView_->get(x, y);
    clickSignal_.post();
}

MatchView Game::view() const {
    std::lock_guard lock(matchLock_);
    return MatchView{*state_, selected_, previousSelected_, removedPoint_, winner_, needsRedraw_};
}

}  // namespace Tolvane
