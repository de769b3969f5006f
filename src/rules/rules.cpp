#include "rules/rules.h"

#include "rules/point_names.h"

namespace Tolvane::rules {

using Global::EMPTY;

namespace {

bool onBoard(int point) {
    return point >= 0 && point < POINT_COUNT;
}

bool inMillOf(const State& position, int point, int piece) {
    for (const Line& line : State::compactLines_[point])
        if (position.getBoardAt(line[0]) == piece && position.getBoardAt(line[1]) == piece &&
            position.getBoardAt(line[2]) == piece)
            return true;
    return false;
}

// Whether the side to move has exactly three pieces, which fly to any empty point.
bool flies(const State& position) {
    return position.count(pieceOf(position.getTurn())) == 3;
}

// Whether the side to move's piece on `from` may go to `to`: onto an empty point next to it,
// or anywhere empty when `flying` (flies, counted once by the caller for every destination).
bool reaches(const State& position, int from, int to, bool flying) {
    return position.getBoardAt(from) == pieceOf(position.getTurn()) &&
           position.getBoardAt(to) == EMPTY && (flying || position.areAdjacent(from, to));
}

// Calls visit(turn, after) for each legal turn of the side to move that begins on `point`, in
// the order of legalTurns, with `after` the position it leads to; stops early, and says so,
// when visit returns true.
template <class Visit>
bool finishTurn(const State& position, const Turn& movement, Visit&& visit) {
    const State halfway = move(position, movement);
    if (!halfway.getRemoveOpponent()) return visit(movement, halfway);
    for (int r : removable(halfway))
        if (visit(Turn{movement.from, movement.to, r}, remove(halfway, r))) return true;
    return false;
}

template <class Visit>
bool walkFrom(const State& position, int point, Visit&& visit) {
    if (position.isPlacingPhase())
        return position.getBoardAt(point) == EMPTY && finishTurn(position, {-1, point}, visit);
    if (position.getBoardAt(point) != pieceOf(position.getTurn())) return false;
    const bool flying = flies(position);
    for (int to = 0; to < POINT_COUNT; ++to)
        if (reaches(position, point, to, flying) && finishTurn(position, {point, to}, visit))
            return true;
    return false;
}

template <class Visit>
bool walkAll(const State& position, Visit&& visit) {
    for (int p = 0; p < POINT_COUNT; ++p)
        if (walkFrom(position, p, visit)) return true;
    return false;
}

// Why the piece movement of `turn` (its removal aside) is not the side to move's to make.
Words movementRefusal(const State& position, const Turn& turn) {
    const bool white = position.getTurn() == Side::White;
    if (position.isPlacingPhase()) {
        if (!turn.isPlacement())
            return {white ? ruleText("White is still placing: name one empty point, as d2")
                          : ruleText("Black is still placing: name one empty point, as d2")};
        if (position.getBoardAt(turn.to) != EMPTY)
            return {ruleText("%s is taken"), {std::string(pointName(turn.to))}};
        return {};
    }
    if (turn.isPlacement())
        return {white ? ruleText("White has placed every piece: move one, as a7-d7")
                      : ruleText("Black has placed every piece: move one, as a7-d7")};
    if (!reaches(position, turn.from, turn.to, flies(position)))
        return {white ? ruleText("%s is not a legal step for White")
                      : ruleText("%s is not a legal step for Black"),
                {writeTurn({turn.from, turn.to})}};
    return {};
}

// Why the removal of `turn` does not fit `moved`, the position after its piece movement.
Words removalRefusal(const State& moved, const Turn& turn) {
    if (!moved.getRemoveOpponent())
        return turn.removed == -1 ? Words{} : Words{ruleText("no mill: nothing to remove")};
    // The side whose piece goes.
    const bool white = opponent(moved.getTurn()) == Side::White;
    const PointList<POINT_COUNT> points = removable(moved);
    if (points.empty())
        return {white ? ruleText("a mill, but White has no piece on the board to remove")
                      : ruleText("a mill, but Black has no piece on the board to remove")};
    if (turn.removed == -1)
        return {ruleText("a mill: name the piece to remove, as %s"),
                {writeTurn({turn.from, turn.to, *points.begin()})}};
    if (points.contains(turn.removed)) return {};
    const std::string removed(pointName(turn.removed));
    if (moved.getBoardAt(turn.removed) != pieceOf(opponent(moved.getTurn())))
        return {white ? ruleText("%s holds no White piece") : ruleText("%s holds no Black piece"),
                {removed}};
    return {ruleText("%s stands in a mill and cannot be removed"), {removed}};
}

}  // namespace

bool closesMill(const State& position, int point) {
    return inMillOf(position, point, pieceOf(position.getTurn()));
}

PointList<POINT_COUNT> removable(const State& position) {
    // Pieces in a mill are protected while the opponent has any other piece.
    const int piece = pieceOf(opponent(position.getTurn()));
    PointList<POINT_COUNT> unprotected;
    PointList<POINT_COUNT> inMill;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (position.getBoardAt(p) == piece)
            (inMillOf(position, p, piece) ? inMill : unprotected).push(p);
    return unprotected.empty() ? inMill : unprotected;
}

std::vector<Turn> legalTurns(const State& position) {
    std::vector<Turn> turns;
    walkAll(position, [&](const Turn& turn, const State&) {
        turns.push_back(turn);
        return false;
    });
    return turns;
}

Words refusalWords(const State& position, const Turn& turn) {
    const bool named = onBoard(turn.to) && (turn.isPlacement() || onBoard(turn.from)) &&
                       (turn.removed == -1 || onBoard(turn.removed));
    if (!named) return {ruleText("a turn names points of the board")};
    if (isOver(position)) return {ruleText("the game is over")};
    if (Words why = movementRefusal(position, turn); !why.empty()) return why;
    return removalRefusal(move(position, turn), turn);
}

std::string refusal(const State& position, const Turn& turn) {
    return refusalWords(position, turn).english();
}

bool isDownToTwo(const State& position) {
    return position.isMovingPhase() && position.count(position.getTurn()) <= 2;
}

bool isOver(const State& position) {
    if (isDownToTwo(position)) return true;
    return !walkAll(position, [](const Turn&, const State&) { return true; });
}

State move(State position, const Turn& turn) {
    const int piece = pieceOf(position.getTurn());
    if (!turn.isPlacement()) position.setBoard(turn.from, EMPTY);
    position.setBoard(turn.to, piece);
    if (turn.isPlacement()) position.incPiecesPlaced();
    // A mill keeps the turn with the side to move until it has removed a piece.
    if (closesMill(position, turn.to))
        position.setRemoveOpponent(true);
    else
        position.incTurn();
    return position;
}

State remove(State halfway, int point) {
    halfway.setBoard(point, EMPTY);
    halfway.setRemoveOpponent(false);
    halfway.incTurn();
    return halfway;
}

State apply(State position, const Turn& turn) {
    position = move(position, turn);
    return position.getRemoveOpponent() ? remove(position, turn.removed) : position;
}

bool mayPlace(const State& position, int point) {
    return onBoard(point) && walkFrom(position, point, [](const Turn& turn, const State&) {
               return turn.isPlacement();
           });
}

bool mayMove(const State& position, int from, int to) {
    return onBoard(from) && onBoard(to) && position.isMovingPhase() &&
           walkFrom(position, from, [to](const Turn& turn, const State&) { return turn.to == to; });
}

bool mayRemove(const State& halfway, int point) {
    return halfway.getRemoveOpponent() && removable(halfway).contains(point);
}

namespace {

// Visitor that gathers every successor's canonical code.
struct CollectCodes {
    std::set<std::int64_t>& codes;
    bool operator()(const Turn&, const State& after) {
        codes.insert(after.getUniqueState());
        return false;
    }
};

// Visitor that stops at the first turn to the wanted canonical code and keeps it.
struct FindCode {
    std::int64_t wanted;
    std::optional<Turn> found;
    bool operator()(const Turn& turn, const State& after) {
        if (after.getUniqueState() != wanted) return false;
        found = turn;
        return true;
    }
};

}  // namespace

std::set<std::int64_t> successors(const State& position) {
    std::set<std::int64_t> codes;
    walkAll(position, CollectCodes{codes});
    return codes;
}

std::set<std::int64_t> successorsFrom(const State& position, int point) {
    std::set<std::int64_t> codes;
    walkFrom(position, point, CollectCodes{codes});
    return codes;
}

std::optional<Turn> turnTo(const State& position, std::int64_t code) {
    FindCode find{code, std::nullopt};
    walkAll(position, find);
    return find.found;
}

std::optional<Turn> turnToFrom(const State& position, int point, std::int64_t code) {
    FindCode find{code, std::nullopt};
    walkFrom(position, point, find);
    return find.found;
}

}  // namespace Tolvane::rules
