#include "match/game.h"

#include <algorithm>
#include <utility>

#include "language/translate.h"
#include "rules/replay.h"
#include "rules/rules.h"

namespace Tolvane {

using Global::EMPTY;

namespace {

// GLUT's codes for the left button and a press.
constexpr int LEFT_BUTTON = 0;
constexpr int BUTTON_DOWN = 0;

}  // namespace

Game::Game(int whitePlayer, int blackPlayer) : Game(whitePlayer, blackPlayer, State()) {}

Game::Game(int whitePlayer, int blackPlayer, const State& start, Pace pace,
           std::shared_ptr<Agent> agent, int adviceDepth)
    : boardView_(std::make_shared<Board>(Global::BOARD_WIDTH, Global::BOARD_HEIGHT)),
      state_(std::make_shared<State>(start)),
      agent_(agent ? std::move(agent) : std::make_shared<Agent>()),
      whitePlayer_(whitePlayer),
      blackPlayer_(blackPlayer),
      pace_(pace),
      firstSide_(start.getTurn()),
      adviceDepth_(adviceDepth) {
    // The program's endgame tables, asked for by the computer's search once the game nears
    // them; until they are finished it plays without them.
    agent_->setEndgameTables(&EndgameTables::shared());
    if (hasRemoteSide()) boardView_->setKeys(Board::friendKeys());
    // The computer against itself has no one to teach, and no thread to spare for it; people
    // playing each other are not taught while they play.
    if ((whitePlayer == HUMAN || blackPlayer == HUMAN) && !hasRemoteSide()) makeCoach();
    mainLoop();
}

void Game::makeCoach() {
    coach_ = std::make_unique<Coach>(
        [this](std::uint64_t ticket, const Advisor::Advice& advice) { showHint(ticket, advice); },
        [this](int index, const State& turnStart, const Turn& turn, Advisor::Mark mark) {
            showMark(index, turnStart, turn, mark);
        },
        adviceDepth_);
}

void Game::review() {
    std::lock_guard lock(matchLock_);
    if (coach_ || !hasRemoteSide()) return;
    makeCoach();
    for (std::size_t i = 0; i < played_.size() && i < record_.size(); ++i) {
        if (!isHuman(record_[i].start.getTurn())) continue;
        judged_[i] = false;
        coach_->judge(static_cast<int>(i), record_[i].start, played_[i]);
    }
    needsRedraw_ = true;
}

Game::~Game() {
    stopWorkers();
    coach_.reset();  // its results reach the match, which must outlive it
}

void Game::stopWorkers() {
    {
        // Under the lock, so that a pause cannot test running_ before this and wait after it.
        std::lock_guard lock(matchLock_);
        running_ = false;
    }
    leaving_.notify_all();
    agent_->stop();  // a search under way ends at once; its worker then sees running_ false
    clickSignal_.post();
    whiteTurnSignal_.post();
    blackTurnSignal_.post();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
}

bool Game::isHuman(Side side) const {
    return (side == Side::White ? whitePlayer_ : blackPlayer_) == HUMAN;
}

int Game::takeBackTarget() const {
    int last = static_cast<int>(record_.size()) - 1;
    // The turn under way counts only once it has changed the board.
    if (last >= 0 && record_[last].start == *state_) --last;
    for (int i = last; i >= 0; --i)
        if (isHuman(record_[i].start.getTurn())) return i;
    return -1;
}

bool Game::takeBack() {
    // 1. Choose the turn now: whatever the workers play from here on is taken back with it.
    int target = -1;
    {
        std::lock_guard lock(matchLock_);
        target = takeBackTarget();
        if (target == -1) {
            // A piece only selected is unselected: the marks the turn began with come back.
            if (!record_.empty() && record_.back().start == *state_) restoreMarks(record_.back());
            return false;
        }
    }

    // 2. The match as it was when that turn began; the record keeps what came before it, and
    // redo what it drops.
    rewind([this, target] {
        redo_.push_back({*state_, selected_, previousSelected_, removedPoint_, winner_, turns_,
                         record_, played_, marks_, judged_});
        *state_ = record_[target].start;
        restoreMarks(record_[target]);
        winner_.reset();
        turns_ = target;
        record_.erase(record_.begin() + target, record_.end());
        played_.resize(static_cast<std::size_t>(target));
        marks_.resize(static_cast<std::size_t>(target));
        judged_.resize(static_cast<std::size_t>(target));
        if (coach_) coach_->dropFrom(target);
    });
    return true;
}

bool Game::redo() {
    {
        std::lock_guard lock(matchLock_);
        if (redo_.empty()) return false;
    }
    rewind([this] {
        // A turn the workers finished meanwhile has dropped what there was to redo.
        if (redo_.empty()) return;
        Snapshot snapshot = std::move(redo_.back());
        redo_.pop_back();
        const int from = turns_;
        *state_ = snapshot.state;
        selected_ = snapshot.selected;
        previousSelected_ = snapshot.previousSelected;
        removedPoint_ = snapshot.removedPoint;
        needsRedraw_ = true;
        winner_ = snapshot.winner;
        turns_ = snapshot.turns;
        // The turn under way begins again with the workers, who record its start.
        record_ = std::move(snapshot.record);
        record_.resize(static_cast<std::size_t>(turns_));
        played_ = std::move(snapshot.played);
        marks_ = std::move(snapshot.marks);
        judged_ = std::move(snapshot.judged);
        // Turns that were still being judged when they were taken back are judged again.
        for (int i = from; coach_ && i < turns_; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (!judged_[at]) coach_->judge(i, record_[at].start, played_[at]);
        }
    });
    return true;
}

template <class Change>
void Game::rewind(Change&& change) {
    // No worker may play on: a search or pause under way ends at once.
    stopWorkers();
    {
        std::lock_guard lock(matchLock_);
        change();
        lastChange_ = {lastChange_.serial + 1};  // nothing moves into the position put back
        newHistory();
    }
    // Play on, with no click or turn signal left over from before.
    clickSignal_.clear();
    whiteTurnSignal_.clear();
    blackTurnSignal_.clear();
    agent_->resume();
    running_ = true;
    mainLoop();
}

void Game::newHistory() {
    ++history_;
    if (hint_) needsRedraw_ = true;
    hint_.reset();
    if (coach_) coach_->dropHint();
}

bool Game::askHint() {
    std::lock_guard lock(matchLock_);
    if (!coach_) return false;
    // A game between people ended by resignation, agreement or a claim stops where a hint
    // still teaches something; one the board decided does not.
    if (!running_ && hasRemoteSide()) {
        if (rules::isOver(*state_) || state_->getRemoveOpponent()) return false;
        coach_->askHint(*state_, history_);
        return true;
    }
    if (!running_ || winner_ || !isHuman(state_->getTurn())) return false;
    // Halfway through a turn, after a mill, the hint is for the whole turn.
    if (state_->getRemoveOpponent() && record_.empty()) return false;
    const State& position = state_->getRemoveOpponent() ? record_.back().start : *state_;
    coach_->askHint(position, history_);
    return true;
}

namespace {

// The hint's verdict in the player's words, from Advisor::turnsToEnd; "" for none.
std::string verdictWords(int turns) {
    const auto n = static_cast<std::uint64_t>(turns > 0 ? turns : -turns);
    // TRANSLATORS: said of the side to move, after the turn a hint gives.
    if (turns > 0) return compose(trCounted("wins in %d", "wins in %d", n), n);
    if (turns < 0) return compose(trCounted("loses in %d", "loses in %d", n), n);
    return "";
}

}  // namespace

void Game::showHint(std::uint64_t ticket, const Advisor::Advice& advice) {
    std::lock_guard lock(matchLock_);
    if (ticket != history_) return;  // asked for a position that is gone
    hint_ = Hint{advice.turn, verdictWords(Advisor::turnsToEnd(advice.value))};
    needsRedraw_ = true;
}

void Game::showMark(int index, const State& start, const Turn& turn, Advisor::Mark mark) {
    std::lock_guard lock(matchLock_);
    const auto at = static_cast<std::size_t>(index);
    // Only for the turn judged: a take-back may have removed it, or put another in its place.
    if (at >= played_.size() || played_[at] != turn || record_[at].start != start) return;
    marks_[at] = std::string(Advisor::text(mark));
    judged_[at] = true;
    needsRedraw_ = true;
}

std::string Game::recordText() const {
    std::lock_guard lock(matchLock_);
    return writeRecord(played_, firstSide_, marks_);
}

void Game::restoreMarks(const RecordedTurn& turn) {
    selected_ = turn.selected;
    previousSelected_ = turn.previousSelected;
    removedPoint_ = turn.removedPoint;
    needsRedraw_ = true;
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

void Game::playTurn(int p) {
    std::lock_guard lock(matchLock_);
    applyClick(p);
}

void Game::applyClick(int p) {
    if (!running_) return;
    if (p == -1) {
        // The cleared marks show with the next redraw that something else causes.
        resetSelected();
        return;
    }
    State& s = *state_;
    const Side side = s.getTurn();
    if (s.getRemoveOpponent()) {
        // While a removal is pending only a removable opposing piece counts.
        if (rules::mayRemove(s, p)) {
            s = rules::remove(s, p);
            removedPoint_ = p;
            current_.removed = p;
            // The removal belongs to the change of the piece that closed the mill.
            lastChange_.removed = p;
            lastChange_.serial += 1;
        }
    } else if (rules::mayPlace(s, p)) {
        s = rules::move(s, {-1, p});
        recordArrival(side, -1, p);
        transferSelected(p);
        previousSelected_ = -1;
    } else if (s.isMovingPhase() && selected_ != -1 && s.getBoardAt(p) == EMPTY &&
               s.getBoardAt(selected_) == pieceOf(side)) {
        // The selected piece goes there when the rules let it; otherwise both points stay
        // marked, to show the move refused.
        if (rules::mayMove(s, selected_, p)) {
            s = rules::move(s, {selected_, p});
            recordArrival(side, selected_, p);
        }
        transferSelected(p);
    } else {
        // Anything else marks the clicked point alone; in the moving phase this selects a piece.
        transferSelected(p);
        previousSelected_ = -1;
    }
    needsRedraw_ = true;
    // Decided with the click that ends the turn, so that no look at the match finds the turn
    // passed and the match undecided.
    if (s.getTurn() != side) endTurn(side);
}

void Game::recordArrival(Side side, int from, int to) {
    lastChange_ = {lastChange_.serial + 1, side, from, to, -1, isHuman(side)};
    // Called once the click has decided whether a removal is due.
    lastChange_.closedMill = state_->getRemoveOpponent();
    current_ = {from, to, -1};
}

void Game::endTurn(Side side) {
    ++turns_;
    if (rules::isOver(*state_)) winner_ = side;
    played_.push_back(current_);
    marks_.emplace_back();
    redo_.clear();
    newHistory();
    // Judged from where the turn began, which its worker recorded.
    const auto index = static_cast<std::size_t>(turns_ - 1);
    const bool judging = coach_ && isHuman(side) && index < record_.size();
    judged_.push_back(!judging);
    if (judging) coach_->judge(turns_ - 1, record_[index].start, current_);
}

void Game::mainLoop() {
    workers_[0] = std::thread(&Game::workerLoop, this, std::ref(blackTurnSignal_), blackPlayer_);
    workers_[1] = std::thread(&Game::workerLoop, this, std::ref(whiteTurnSignal_), whitePlayer_);
    (sideToMove() == Side::White ? whiteTurnSignal_ : blackTurnSignal_).post();
}

void Game::workerLoop(Signal& turnSignal, int player) {
    while (running_) {
        turnSignal.wait();
        // Each change the turn makes asks for its frame where it is made, under the lock.
        makeMove(sideToMove(), player);
    }
}

Side Game::sideToMove() const {
    std::lock_guard lock(matchLock_);
    return state_->getTurn();
}

void Game::makeMove(Side side, int player) {
    {
        std::lock_guard lock(matchLock_);
        if (!running_) return;
        record_.push_back({*state_, selected_, previousSelected_, removedPoint_});
    }
    // The pause counts from here: the turn before has just been played, or the match begun.
    const Clock::time_point due = Clock::now() + pauseBefore(side);

    // 1. Play until the turn passes: a human's clicks from the mouse, one by one; the
    // computer's whole move at once.
    while (sideToMove() == side && running_) {
        if (player == HUMAN || player == REMOTE) {
            clickSignal_.wait();
            std::lock_guard lock(matchLock_);
            // A whole turn given at once goes in one step, so that no click of it is lost. The
            // remote side plays only what arrives for it; the mouse's clicks are not its own.
            const std::vector<int> clicks =
                std::exchange(player == REMOTE ? remoteClicks_ : wholeTurn_, {});
            if (clicks.empty() && player == HUMAN) applyClick(clickedPoint_);
            for (const int p : clicks)
                applyClick(p);
        } else {
            playComputerTurn(due, player);
        }
    }

    // 2. Hand over, unless the turn was stopped midway or has decided the match.
    {
        std::lock_guard lock(matchLock_);
        if (state_->getTurn() == side || winner_) return;
    }
    (side == Side::White ? blackTurnSignal_ : whiteTurnSignal_).post();
}

void Game::playComputerTurn(Clock::time_point due, int player) {
    // The search works on a copy, so that the lock is free while it runs; the coach keeps
    // still meanwhile, so that the computer searches as deep with it as without.
    if (coach_) coach_->hold();
    const State::Move move = agent_->chooseMove(view().state, player);
    if (coach_) coach_->release();

    // The pause: a wait that leaving the match ends. A stopped search has no move to show and
    // waits for nothing else.
    std::unique_lock lock(matchLock_);
    const auto leaving = [this] { return !running_; };
    if (move.empty())
        leaving_.wait(lock, leaving);
    else
        leaving_.wait_until(lock, due, leaving);
    for (int p : move)
        applyClick(p);
}

std::chrono::milliseconds Game::pauseBefore(Side side) const {
    const int opponent = side == Side::White ? blackPlayer_ : whitePlayer_;
    return opponent == HUMAN ? pace_.afterHuman : pace_.afterComputer;
}

void Game::mouse(int button, int state, int x, int y) {
    if (button != LEFT_BUTTON || state != BUTTON_DOWN) return;
    click(boardView_->get(x, y));
}

void Game::click(int point) {
    // The click acts on the match as it is, not as the screen is still moving to show it.
    endMotion();
    clickedPoint_ = point;
    clickSignal_.post();
}

void Game::playWholeTurn(const std::vector<int>& clicks) {
    endMotion();
    {
        std::lock_guard lock(matchLock_);
        wholeTurn_ = clicks;
    }
    clickSignal_.post();
}

void Game::remoteTurn(const Turn& turn) {
    {
        std::lock_guard lock(matchLock_);
        remoteClicks_ = clicksOf(turn);
    }
    clickSignal_.post();
}

void Game::showTurns(const std::vector<Turn>& turns) {
    rewind([this, &turns] {
        const rules::Replay replayed = rules::replay(turns);
        record_.clear();
        for (const State& start : replayed.starts)
            record_.push_back({start, -1, -1, -1});
        played_ = replayed.turns;
        const State& position = replayed.position;
        marks_.assign(played_.size(), "");
        judged_.assign(played_.size(), true);
        redo_.clear();
        remoteClicks_.clear();
        wholeTurn_.clear();
        *state_ = position;
        turns_ = static_cast<int>(played_.size());
        // The marks of the last turn, as if it had just been played.
        resetSelected();
        if (!played_.empty()) {
            selected_ = played_.back().to;
            previousSelected_ = played_.back().from;
            removedPoint_ = played_.back().removed;
        }
        // The side that played last has won if the side to move has lost.
        winner_.reset();
        if (turns_ > 0 && rules::isOver(position)) winner_ = position.getNextTurn();
        needsRedraw_ = true;
    });
}

void Game::conclude(std::optional<Side> winner) {
    stopWorkers();
    std::lock_guard lock(matchLock_);
    winner_ = winner;
    needsRedraw_ = true;
}

PointTyping::Outcome Game::typeKey(char key) {
    const PointTyping::Outcome outcome = typing_.key(key);
    if (outcome == PointTyping::Outcome::Ignored) return outcome;
    if (outcome == PointTyping::Outcome::Point) click(typing_.point());
    needsRedraw_ = true;  // the panel shows the letter, or that none is waiting any more
    return outcome;
}

MatchView Game::view() const {
    std::lock_guard lock(matchLock_);
    return MatchView{*state_,
                     selected_,
                     previousSelected_,
                     removedPoint_,
                     winner_,
                     turns_,
                     needsRedraw_,
                     lastChange_,
                     played_,
                     marks_,
                     firstSide_,
                     hint_,
                     std::find(judged_.begin(), judged_.end(), false) != judged_.end()};
}

}  // namespace Tolvane
