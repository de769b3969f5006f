#include "rules/state.h"

#include <algorithm>
#include <span>

namespace Tolvane {

using Global::BLACK;
using Global::EMPTY;
using Global::MOVING_PHASE;
using Global::PLACING_PHASE;
using Global::WHITE;

// The derived tables are built at compile time; these pin them to the board as drawn.
static_assert(State::swaps_[1] == Permutation{2,  14, 23, 5, 13, 20, 8, 12, 17, 1, 4, 7,
                                              16, 19, 22, 6, 11, 15, 3, 10, 18, 0, 9, 21});
static_assert(State::swaps_[5] == Permutation{23, 14, 2, 20, 13, 5, 17, 12, 8, 22, 19, 16,
                                              7,  4,  1, 15, 11, 6, 18, 10, 3, 21, 9,  0});
static_assert(State::compactLines_[10][0] == Line{9, 10, 11} &&
              State::compactLines_[10][1] == Line{3, 10, 18});

State::State() : whiteCount_(0), blackCount_(0) {
    reset();
}

void State::reset() {
    board_.fill(EMPTY);
    turn_ = WHITE;
    phase_ = PLACING_PHASE;
    removeOpponent_ = false;
    piecesPlaced_ = 0;
}

int State::count(int color) const {
    return static_cast<int>(std::count(board_.begin(), board_.end(), color));
}

bool State::checkMill(int point) const {
    for (const Line& line : compactLines_[point])
        if (board_[line[0]] == turn_ && board_[line[1]] == turn_ && board_[line[2]] == turn_)
            return true;
    return false;
}

bool State::inOpponentMill(int point) const {
    const int opponent = getNextTurn();
    for (const Line& line : compactLines_[point])
        if (board_[line[0]] == opponent && board_[line[1]] == opponent &&
            board_[line[2]] == opponent)
            return true;
    return false;
}

PointList<POINT_COUNT> State::removable() const {
    // Pieces in a mill are protected while the opponent has any other piece.
    PointList<POINT_COUNT> unprotected;
    PointList<POINT_COUNT> inMill;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (board_[p] == getNextTurn()) (inOpponentMill(p) ? inMill : unprotected).push(p);
    return unprotected.empty() ? inMill : unprotected;
}

std::vector<int> State::getRemovable() const {
    const PointList<POINT_COUNT> points = removable();
    return {points.begin(), points.end()};
}

void State::incPiecesPlaced() {
    ++piecesPlaced_;
    if (piecesPlaced_ == 18) incPhase();
}

std::int64_t State::encode(const Board& board, int turn, int piecesPlaced) {
    std::int64_t code = 0;
    for (int content : board)
        code = code * 3 + content;
    code = code * 2 + (turn - 1);
    return code * 10 + piecesPlaced / 2;
}

std::int64_t State::serialize() const {
    return encode(board_, turn_, piecesPlaced_);
}

void State::deserialize(std::int64_t code) {
    piecesPlaced_ = static_cast<int>(code % 10) * 2;
    code /= 10;
    turn_ = static_cast<int>(code % 2) + 1;
    code /= 2;
    whiteCount_ = 0;
    blackCount_ = 0;
    for (int i = POINT_COUNT - 1; i >= 0; --i) {
        board_[i] = static_cast<int>(code % 3);
        whiteCount_ += board_[i] == WHITE;
        blackCount_ += board_[i] == BLACK;
        code /= 3;
    }
    removeOpponent_ = false;
    phase_ = PLACING_PHASE;
    // White has placed as many pieces as Black when White is to move, one more otherwise.
    if (turn_ == BLACK) ++piecesPlaced_;
    if (piecesPlaced_ > 17) phase_ = MOVING_PHASE;
}

std::int64_t State::getUniqueState() const {
    // Every image has the same side to move and placements, so the board digits decide.
    std::array<std::int64_t, 8> boards{};
    for (int q = 0; q < POINT_COUNT; ++q) {
        const std::array<std::int64_t, 8>& digits = imageDigits_[board_[q]][q];
        for (std::size_t k = 0; k < boards.size(); ++k)
            boards[k] += digits[k];
    }
    const std::int64_t smallest = *std::min_element(boards.begin(), boards.end());
    return (smallest * 2 + (turn_ - 1)) * 10 + piecesPlaced_ / 2;
}

// Candidate walks. Each candidate is tried in place on this state: the trial writes board_,
// turn_ and piecesPlaced_ (never through incPiecesPlaced, so the phase stays) and is undone
// before the walk moves on or returns.

template <class Visit>
bool State::finishTurn(bool closedMill, int placed, const Candidate& base, Visit&& visit) {
    if (!closedMill) {
        incTurn();
        piecesPlaced_ += placed;
        const std::int64_t code = getUniqueState();
        piecesPlaced_ -= placed;
        incTurn();
        return visit(code, base);
    }
    // A mill: one successor per removable piece, the removal folded into the turn.
    for (int r : removable()) {
        board_[r] = EMPTY;
        incTurn();
        piecesPlaced_ += placed;
        const std::int64_t code = getUniqueState();
        piecesPlaced_ -= placed;
        incTurn();
        board_[r] = getNextTurn();
        if (visit(code, Candidate{base.from, base.to, r})) return true;
    }
    return false;
}

template <class Visit>
bool State::walkPlacing(int point, Visit&& visit) {
    board_[point] = turn_;
    const bool stopped = finishTurn(checkMill(point), 1, Candidate{-1, point, -1}, visit);
    board_[point] = EMPTY;
    return stopped;
}

template <class Visit>
bool State::walkMoving(int point, Visit&& visit) {
    const int side = turn_;
    // A side with exactly three pieces flies to any empty point.
    const std::span<const int> destinations =
        count(side) == 3 ? std::span<const int>(allPos_.begin(), allPos_.end())
                         : std::span<const int>(adjacent_[point].begin(), adjacent_[point].end());
    for (int to : destinations) {
        if (board_[to] != EMPTY) continue;
        board_[to] = side;
        board_[point] = EMPTY;
        // The mill test runs with the origin emptied, so a line through it never counts.
        const bool stopped = finishTurn(checkMill(to), 0, Candidate{point, to, -1}, visit);
        board_[to] = EMPTY;
        board_[point] = side;
        if (stopped) return true;
    }
    return false;
}

template <class Visit>
bool State::walkAll(Visit&& visit) {
    for (int p = 0; p < POINT_COUNT; ++p) {
        if (phase_ == MOVING_PHASE && board_[p] == turn_) {
            if (walkMoving(p, visit)) return true;
        } else if (phase_ == PLACING_PHASE && board_[p] == EMPTY) {
            if (walkPlacing(p, visit)) return true;
        }
    }
    return false;
}

namespace {

// Visitor that gathers every successor code.
struct CollectCodes {
    std::set<std::int64_t>& codes;
    template <class Candidate>
    bool operator()(std::int64_t code, const Candidate&) {
        codes.insert(code);
        return false;
    }
};

}  // namespace

std::set<std::int64_t> State::getNextStatesFromPosPlacing(int point) {
    std::set<std::int64_t> codes;
    walkPlacing(point, CollectCodes{codes});
    return codes;
}

std::set<std::int64_t> State::getNextStatesFromPosMoving(int point) {
    std::set<std::int64_t> codes;
    walkMoving(point, CollectCodes{codes});
    return codes;
}

std::set<std::int64_t> State::getAllNextState() {
    std::set<std::int64_t> codes;
    walkAll(CollectCodes{codes});
    return codes;
}

bool State::isTerminal() {
    if (phase_ == MOVING_PHASE && count(turn_) <= 2) return true;
    const bool anyTurn = walkAll([](std::int64_t, const Candidate&) { return true; });
    return !anyTurn;
}

namespace {

// Visitor that stops at the first candidate with the wanted code and keeps it.
template <class Candidate>
struct FindCode {
    std::int64_t wanted;
    bool found = false;
    Candidate match{};
    bool operator()(std::int64_t code, const Candidate& candidate) {
        if (code != wanted) return false;
        match = candidate;
        found = true;
        return true;
    }
};

}  // namespace

State::Move State::getMove(std::int64_t code) {
    FindCode<Candidate> find{code};
    walkAll(find);
    return find.found ? toMove(find.match) : Move{};
}

State::Move State::getMoveFromPosPlacing(int point, std::int64_t code) {
    FindCode<Candidate> find{code};
    walkPlacing(point, find);
    return find.found ? toMove(find.match) : Move{};
}

State::Move State::getMoveFromPosMoving(int point, std::int64_t code) {
    FindCode<Candidate> find{code};
    walkMoving(point, find);
    return find.found ? toMove(find.match) : Move{};
}

State::Move State::toMove(const Candidate& candidate) {
    // Room for the longest move up front, so that the returned list is the only allocation.
    Move move;
    move.reserve(3);
    if (candidate.from != -1) move.push_back(candidate.from);
    move.push_back(candidate.to);
    if (candidate.removed != -1) move.push_back(candidate.removed);
    return move;
}

int State::stateValue1(std::int64_t code) {
    deserialize(code);
    int value = blackCount_ - whiteCount_;
    if (phase_ == MOVING_PHASE) {
        if (whiteCount_ <= 2)
            value = 20;
        else if (blackCount_ <= 2)
            value = -20;
    }
    return value;
}

}  // namespace Tolvane
