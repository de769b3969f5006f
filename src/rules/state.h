#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "rules/global.h"
#include "rules/side.h"
#include "rules/topology.h"

namespace Tolvane {

// One position of a game: the board, the side to move, the phase and the placements made. A
// plain value: copies are independent. The setters enforce nothing: the rules (rules/rules.h)
// decide what is legal, and the rule queries here are answered by them.
class State {
public:
    using Board = std::array<int, POINT_COUNT>;
    // The points a player clicks to play one turn: [to] or [from, to], plus the removed point.
    using Move = std::vector<int>;

    // Board topology, shared by every State and never written.
    static constexpr std::array<PointList<4>, POINT_COUNT> adjacent_ = topology::ADJACENT;
    static constexpr std::array<Line, 16> lines_ = topology::LINES;
    static constexpr PointList<POINT_COUNT> allPos_ = topology::ALL_POINTS;
    static constexpr std::array<std::array<Line, 2>, POINT_COUNT> compactLines_ =
        topology::deriveCompactLines();
    static constexpr std::array<Permutation, 8> swaps_ = topology::deriveSwaps();
    static constexpr topology::ImageDigits imageDigits_ = topology::deriveImageDigits(swaps_);

    State();
    void reset();

    Side getTurn() const { return turn_; }
    Side getNextTurn() const { return opponent(turn_); }
    Phase phase() const { return phase_; }
    bool isPlacingPhase() const { return phase_ == Phase::Placing; }
    bool isMovingPhase() const { return phase_ == Phase::Moving; }
    bool getRemoveOpponent() const { return removeOpponent_; }
    int getPiecesPlaced() const { return piecesPlaced_; }
    int getBoardAt(int point) const { return board_[point]; }
    Board getBoardState() const { return board_; }
    // Piece counts as found by the last deserialize; every rule query counts board_ instead.
    int getWhiteCount() const { return whiteCount_; }
    int getBlackCount() const { return blackCount_; }
    int count(int color) const;
    int count(Side side) const { return count(pieceOf(side)); }
    // True when a mill through point belongs wholly to the side to move.
    bool checkMill(int point) const;
    // Opposing pieces the side to move may take, ascending: those on no mill, or all of them
    // when every one stands in a mill.
    std::vector<int> getRemovable() const;
    bool areAdjacent(int a, int b) const { return adjacent_[a].contains(b); }

    void setBoard(int point, int color) { board_[point] = color; }
    void incTurn() { turn_ = getNextTurn(); }
    void setRemoveOpponent(bool value) { removeOpponent_ = value; }
    void incPhase() { phase_ = Phase::Moving; }
    void incPiecesPlaced();

    // 64-bit code of a position between turns: 24 base-3 board digits, the side to move, and
    // half the placements (9 in the moving phase).
    std::int64_t serialize() const;
    // Assumes a code that serialize or getUniqueState produced.
    void deserialize(std::int64_t code);
    // The smallest code among the 8 symmetric images of this position.
    std::int64_t getUniqueState() const;

    // Successors as canonical codes (rules::successors); the turn is taken to be at its start
    // (no removal pending).
    std::set<std::int64_t> getNextStatesFromPosPlacing(int point) const;  // point is empty
    std::set<std::int64_t> getNextStatesFromPosMoving(int point) const;   // point is turn_'s
    std::set<std::int64_t> getAllNextState() const;
    // True when the side to move has lost (rules::isOver).
    bool isTerminal() const;

    // The first move, in candidate order, that leads to a position with canonical code `code`;
    // empty when none does (rules::turnTo). Same preconditions as the successor operations.
    Move getMove(std::int64_t code) const;
    Move getMoveFromPosPlacing(int point, std::int64_t code) const;
    Move getMoveFromPosMoving(int point, std::int64_t code) const;

    // Decodes code into this state and scores its material from Black's side.
    int stateValue1(std::int64_t code);

    friend bool operator==(const State&, const State&) = default;

private:
    static std::int64_t encode(const Board& board, Side turn, int piecesPlaced);

    Board board_{};
    int whiteCount_;
    int blackCount_;
    Side turn_;
    Phase phase_;
    bool removeOpponent_;
    int piecesPlaced_;
};

}  // namespace Tolvane
