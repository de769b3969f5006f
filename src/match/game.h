#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "match/coach.h"
#include "match/signal.h"
#include "rules/notation.h"
#include "rules/state.h"
#include "ui/board.h"
#include "ui/point_typing.h"
#include "ui/sound_cues.h"

namespace Tolvane {

// What the strongest search would play for the person to move, and its verdict where the
// search proves one ("wins in 3"; "" when it proves nothing).
struct Hint {
    Turn turn;
    std::string verdict;
};

// What the screen shows of a match, copied under the match's lock.
struct MatchView {
    State state;
    int selected = -1;           // mark 1: last played to, or just clicked
    int previousSelected = -1;   // mark 2: last played from, or the piece of a refused move
    int removedPoint = -1;       // mark 3: last removed piece
    std::optional<Side> winner;  // none while the match is undecided, or for a draw
    int turns = 0;               // turns played to the end in this match
    bool needsRedraw = false;
    BoardChange lastChange;          // for the screen to show as motion
    std::vector<Turn> played;        // the turns played to the end, in order
    std::vector<std::string> marks;  // one per turn played: "", "?" or "??"
    Side firstSide = Side::White;    // the side that played the first turn
    std::optional<Hint> hint;
    bool judging = false;  // some person's turn still waits for its mark
};

// How long a computer turn waits before it is shown, counted from the moment the turn before
// it (or the match) began: long enough for a person to see each turn land on its own.
struct Pace {
    std::chrono::milliseconds afterHuman;     // a computer's reply to a human
    std::chrono::milliseconds afterComputer;  // a computer's turn after a computer's turn
};

// One match between White and Black, each a human at the mouse (setting 0), the computer (a
// strength, 1 or more) or a player on another device (REMOTE), whose turns arrive whole. Creating
// it starts its two workers, which take turns through the turn signals; destroying it stops them.
// Always held by shared ownership.
class Game {
public:
    static constexpr int HUMAN = 0;  // the player setting of a human at the mouse
    // The player setting of a side played elsewhere: its turns come through remoteTurn. A match
    // with a remote side starts from the empty board, and has no hint or judge while it is on,
    // as wherever people play each other.
    static constexpr int REMOTE = -1;

    // Half a second after a human's turn, so the person first sees their own piece land.
    static constexpr std::chrono::milliseconds HUMAN_REPLY_PAUSE{500};
    // About one turn a second when the computer plays both sides, so each can be followed.
    static constexpr std::chrono::milliseconds COMPUTER_TURN_PAUSE{900};
    static constexpr Pace REAL_PACE{HUMAN_REPLY_PAUSE, COMPUTER_TURN_PAUSE};
    static constexpr Pace NO_PAUSE{};

    Game(int whitePlayer, int blackPlayer);
    // Starts from `start`, a position between turns, with the side to move of `start` to play.
    // `agent` plays the computer's sides; a new one when empty.
    // `adviceDepth` 0 gives hints and judges with strength 5's budget; 1 or more with one
    // search to that depth, the same on any machine.
    Game(int whitePlayer, int blackPlayer, const State& start, Pace pace = REAL_PACE,
         std::shared_ptr<Agent> agent = nullptr, int adviceDepth = 0);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A GLUT mouse event in layout pixels: a left-button press becomes a click for the match,
    // and any motion on screen jumps to its end.
    void mouse(int button, int state, int x, int y);
    // A click on `point` (or -1, on no point) for the human side to move, as the mouse gives
    // it. Event thread.
    void click(int point);
    // A key of a point's typed name (PointTyping): a whole name clicks its point, and the panel
    // shows the letter typed so far or why a name names no point. Ignored for any other key,
    // which the caller handles. Event thread.
    PointTyping::Outcome typeKey(char key);
    // What typing a point's name has to say: the letter so far, or why a name named no point.
    const std::string& typingLine() const { return typing_.line(); }
    // A whole turn for the human side to move, all its clicks applied at once, as the
    // computer's are: `clicks` must be a legal turn from the position as it is. Event thread.
    void playWholeTurn(const std::vector<int>& clicks);
    // The remote side to move's whole turn, which must be legal from the position as it is; it
    // is shown with motion, as the computer's turn is. Event thread.
    void remoteTurn(const Turn& turn);
    // Shows exactly `turns` played from the empty board, and plays on from there: the game as
    // a server has it, after a take-back or whatever this end missed. Event thread.
    void showTurns(const std::vector<Turn>& turns);
    // Ends the match where it stands, decided by the players rather than the rules (a
    // resignation, an agreed draw, a claim): `winner` wins, or no one for a draw. No side plays
    // on. Event thread.
    void conclude(std::optional<Side> winner);
    // Judges every turn the person played, once a game between people is over: the review
    // that the judge keeps back while they play. The hint comes back with it, for the position
    // where the game stopped. Event thread.
    void review();
    // Shows each change at its end from now on, without motion, when `on` (event thread).
    void reduceMotion(bool on) { reduceMotion_ = on; }
    // Whether the screen shows a change in motion now (event thread).
    bool inMotion() const { return motion_.moving(std::chrono::steady_clock::now()); }
    // Whether `side` is played by a person.
    bool isHumanSide(Side side) const { return isHuman(side); }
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
    // Plays again, exactly as they were played, the turns that the last take-back not yet
    // redone removed, and the marks they showed; a turn played since a take-back drops them.
    // Returns whether there was something to redo. Event thread.
    bool redo();

    // Asks for a hint for the person to move: what the strongest search would play. It shows
    // once found (view().hint), never plays, and goes with the next turn, take-back or redo.
    // Nothing on the computer's turn, with no person playing, or in a decided match; in the
    // review of a game between people, for whichever side the game stopped with, unless the
    // board decided it. Returns whether a hint was asked for. Event thread.
    bool askHint();

    // The turns played so far, with their marks, as a player writes a game ("1. d2 d6 2. ...").
    std::string recordText() const;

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

    // The whole match as it stood before a take-back, for redo to put back.
    struct Snapshot {
        State state;
        int selected;
        int previousSelected;
        int removedPoint;
        std::optional<Side> winner;
        int turns;
        std::vector<RecordedTurn> record;
        std::vector<Turn> played;
        std::vector<std::string> marks;
        std::vector<bool> judged;
    };

    // Stops the workers, lets `change` change the match under matchLock_, and plays on from the
    // match as it leaves it, with no click or turn signal left over. Event thread.
    template <class Change>
    void rewind(Change&& change);
    // The hint and the judge, on a thread of their own.
    void makeCoach();
    // A new history: the hint goes, and any hint under way is refused when it comes; the caller
    // holds matchLock_.
    void newHistory();
    // The side panel's latest turns and the hint's line (event thread, GL).
    static void drawLearning(const MatchView& match);
    // The coach's results, from its thread.
    void showHint(std::uint64_t ticket, const Advisor::Advice& advice);
    void showMark(int index, const State& start, const Turn& turn, Advisor::Mark mark);

    void resetSelected();
    void transferSelected(int p);
    // playTurn's rules; the caller holds matchLock_.
    void applyClick(int p);
    // Makes the last change the arrival of `side`'s piece on `to`, from `from` (-1 for a
    // placement); the caller holds matchLock_.
    void recordArrival(Side side, int from, int to);
    // Counts the turn `side` has just ended and declares it the winner if the other side has
    // lost; the caller holds matchLock_.
    void endTurn(Side side);
    void mainLoop();
    // Ends a search or pause under way and joins both workers; the match can then be changed
    // freely, and played on with mainLoop once running_ is true again. Event thread.
    void stopWorkers();
    // The marks as `turn` began with them, and a redraw; the caller holds matchLock_.
    void restoreMarks(const RecordedTurn& turn);
    // The record's entry that takeBack would go back to, or -1; the caller holds matchLock_.
    int takeBackTarget() const;
    bool isHuman(Side side) const;
    bool hasRemoteSide() const { return whitePlayer_ == REMOTE || blackPlayer_ == REMOTE; }
    void workerLoop(Signal& turnSignal, int player);
    void makeMove(Side side, int player);
    // Searches the computer's turn at once, then shows it whole, all its clicks in one step,
    // once `due` has come. `player` is the side's setting, the strength it plays at.
    void playComputerTurn(Clock::time_point due, int player);
    std::chrono::milliseconds pauseBefore(Side side) const;
    Side sideToMove() const;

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
    std::optional<Side> winner_;
    int turns_ = 0;
    std::vector<RecordedTurn> record_;  // one entry per turn begun, the turn under way last
    BoardChange lastChange_;
    Pace pace_;
    Turn current_;                    // the turn under way, as far as it has been played
    std::vector<Turn> played_;        // one per turn played to the end
    std::vector<std::string> marks_;  // the judge's mark of each of them
    std::vector<bool> judged_;        // whether each has its mark, or needs none
    Side firstSide_ = Side::White;
    int adviceDepth_ = 0;
    std::vector<Snapshot> redo_;  // one per take-back not yet redone, the latest last
    std::optional<Hint> hint_;
    std::uint64_t history_ = 0;  // counts turns, take-backs and redos: a hint's ticket
    // Guards state_, the marks, winner_, turns_, record_, lastChange_, the turns played and
    // their marks, redo_, hint_ and history_: the worker of the side to move changes them while
    // the event thread reads them. Never held while waiting on a
    // signal or searching; a computer's pause waits on leaving_ with it released.
    mutable std::mutex matchLock_;
    std::condition_variable leaving_;  // notified once running_ is false
    // What the screen has shown of the changes: drawing only, on the event thread.
    Motion motion_;
    bool reduceMotion_ = false;  // event thread
    // A point's name typed so far, on the event thread.
    PointTyping typing_;
    // A whole turn given at once (playWholeTurn), for the human's worker to apply in place of
    // its next click; guarded by matchLock_.
    std::vector<int> wholeTurn_;
    // The remote side's turn as clicks, for its worker to apply; guarded by matchLock_.
    std::vector<int> remoteClicks_;
    // The hint and the judge, when a person plays; made before the workers start, and ended
    // after they are joined.
    std::unique_ptr<Coach> coach_;
    SoundCues soundCues_;  // what has been sounded of them, event thread only
};

}  // namespace Tolvane
