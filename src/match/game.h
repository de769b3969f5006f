#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "match/signal.h"
#include "rules/state.h"
#include "ui/board.h"
#include "ui/sound_cues.h"

namespace Tolvane {

// What the screen shows of a match, copied under the match's lock.
struct MatchView {
    State state;
    int selected = -1;          // mark 1: last played to, or just clicked
    int previousSelected = -1;  // mark 2: last played from, or the piece of a refused move
    int removedPoint = -1;      // mark 3: last removed piece
    int winner = Global::EMPTY;
    int turns = 0;  // turns played to the end in this match
    bool needsRedraw = false;
    BoardChange lastChange;  // for the screen to show as motion
};

// How long a computer turn waits before it is shown, counted from the moment the turn before
// it (or the match) began: long enough for a person to see each turn land on its own.
struct Pace {
    std::chrono::milliseconds afterHuman;     // a computer's reply to a human
    std::chrono::milliseconds afterComputer;  // a computer's turn after a computer's turn
};

// One match between White and Black, each a human at the mouse (setting 0) or the computer
// (any other setting). Creating it starts its two workers, which take turns through the turn
// signals; destroying it stops them. Always held by shared ownership.
class Game {
public:
    static constexpr int HUMAN = 0;  // the player setting of a human at the mouse

    // Half a second after a human's turn, so the person first sees their own piece land.
    static constexpr std::chrono::milliseconds HUMAN_REPLY_PAUSE{500};
    // About one turn a second when the computer plays both sides, so each can be followed.
    static constexpr std::chrono::milliseconds COMPUTER_TURN_PAUSE{900};
    static constexpr Pace REAL_PACE{HUMAN_REPLY_PAUSE, COMPUTER_TURN_PAUSE};
    static constexpr Pace NO_PAUSE{};

    Game(int whitePlayer, int blackPlayer);
    // Starts from `start`, a position between turns, with the side to move of `start` to play.
    // `agent` plays the computer's sides; a new one when empty.
    Game(int whitePlayer, int blackPlayer, const State& start, Pace pace = REAL_PACE,
         std::shared_ptr<Agent> agent = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A GLUT mouse event in layout pixels: a left-button press becomes a click for the match,
    // and any motion on screen jumps to its end.
    void mouse(int button, int state, int x, int y);
    // Draws the whole match screen as it looks at `now`, every time it is called: the last
    // change's motion starts with the first frame that shows it, and each frame of it asks for
    // the next, as a change does (event thread, GL).
    void display(std::chrono::steady_clock::time_point now);
    // Shows every change made so far at its end, as after its motion (event thread).
    void endMotion();
    // The sounds due at `now`, timed by the same motion that display shows; called after each
    // frame (event thread). With `soundOn` false nothing starts, and what plays is stopped.
    Cues soundCues(std::chrono::steady_clock::time_point now, bool soundOn);
    // The sides' player settings: HUMAN, or the computer's strength.
    int whitePlayer() const { return whitePlayer_; }
    int blackPlayer() const { return blackPlayer_; }
    // True when the match has changed since the last frame was drawn, or that frame showed a
    // motion under way.
    bool needsRedraw() const { return needsRedraw_; }
    MatchView view() const;

    // Applies one click (a point index, or -1 for no point) by the turn rules. Called by the
    // worker of the side to move.
    void playTurn(int p);

    // Takes back the most recent turn that a human played and has changed the board, with
    // everything played since, and plays on from the position it began in: against the
    // computer, the human's turn; between two humans, any turn. A turn under way counts once it
    // has changed the board; a piece only selected is unselected. Nothing to take back (the
    // computer against itself, a human's first turn) changes nothing else. A computer turn
    // taken back never shows, and no click made before the call is applied after it. Returns
    // whether a turn was taken back. Event thread.
    bool takeBack();

private:
    using Clock = std::chrono::steady_clock;

    // One entry of the match's record: a turn's position and marks as they were on screen when
    // the turn began. The side that played it is the side to move of `start`.
    struct RecordedTurn {
        State start;
        int selected;
        int previousSelected;
        int removedPoint;
    };

    void resetSelected();
    void transferSelected(int p);
    void nextTurn(int p);
    // playTurn's rules; the caller holds matchLock_.
    void applyClick(int p);
    // Makes the last change the arrival of `side`'s piece on `to`, from `from` (-1 for a
    // placement); the caller holds matchLock_.
    void recordArrival(int side, int from, int to);
    // Counts the turn `side` has just ended and declares it the winner if the other side has
    // lost; the caller holds matchLock_.
    void endTurn(int side);
    void mainLoop();
    // Ends a search or pause under way and joins both workers; the match can then be changed
    // freely, and played on with mainLoop once running_ is true again. Event thread.
    void stopWorkers();
    // The marks as `turn` began with them, and a redraw; the caller holds matchLock_.
    void restoreMarks(const RecordedTurn& turn);
    // The record's entry that takeBack would go back to, or -1; the caller holds matchLock_.
    int takeBackTarget() const;
    bool isHuman(int side) const;
    void workerLoop(Signal& turnSignal, int player);
    void makeMove(int side, int player);
    // Searches the computer's turn at once, then shows it whole, all its clicks in one step,
    // once `due` has come. `player` is the side's setting, the strength it plays at.
    void playComputerTurn(Clock::time_point due, int player);
    std::chrono::milliseconds pauseBefore(int side) const;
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
    int turns_ = 0;
    std::vector<RecordedTurn> record_;  // one entry per turn begun, the turn under way last
    BoardChange lastChange_;
    Pace pace_;
    // Guards state_, the marks, winner_, turns_, record_ and lastChange_: the worker of the side
    // to move changes them while the event thread reads them. Never held while waiting on a
    // signal or searching; a computer's pause waits on leaving_ with it released.
    mutable std::mutex matchLock_;
    std::condition_variable leaving_;  // notified once running_ is false
    // What the screen has shown of the changes: drawing only, on the event thread.
    Motion motion_;
    SoundCues soundCues_;  // what has been sounded of them, event thread only
};

}  // namespace Tolvane
