#pragma once

// Helpers shared by the rule tests: building a State from a list of pieces, and playing a
// move through the setters in the order the match drives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/global.h"
#include "rules/state.h"

namespace Tolvane::testing_support {

struct Arrangement {
    std::vector<int> white{};
    std::vector<int> black{};
    int turn = Global::WHITE;
    int placed = 0;  // 18 means the moving phase
};

// Reaches the position through the public setters only, so the phase comes from the placement
// count exactly as in a game.
inline State makeState(const Arrangement& setup) {
    State state;
    for (int p : setup.white)
        state.setBoard(p, Global::WHITE);
    for (int p : setup.black)
        state.setBoard(p, Global::BLACK);
    if (setup.turn != Global::WHITE) state.incTurn();
    for (int i = 0; i < setup.placed; ++i)
        state.incPiecesPlaced();
    return state;
}

inline std::string describe(const std::vector<int>& move) {
    std::string text = "[";
    for (std::size_t i = 0; i < move.size(); ++i) {
        // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on the temporary
        // that `"," + std::to_string(...)` builds.
        if (i > 0) text += ',';
        text += std::to_string(move[i]);
    }
    text += ']';
    return text;
}

// Plays one whole turn click by click: placement or step, then the removal when the step closed a
// mill. Fails when the move does not fit the position (wrong length, occupied target, a removal
// the rules do not allow, a step that is neither to a neighbour nor a flight).
inline ::testing::AssertionResult playMove(State& state, const std::vector<int>& move) {
    const int side = pieceOf(state.getTurn());
    std::size_t next = 0;
    if (state.isMovingPhase()) {
        if (move.size() < 2)
            return ::testing::AssertionFailure() << "short move " << describe(move);
        const int from = move[0];
        const int to = move[1];
        next = 2;
        const bool flying = state.count(side) == 3;
        if (state.getBoardAt(from) != side || state.getBoardAt(to) != Global::EMPTY ||
            (!flying && !state.areAdjacent(from, to)))
            return ::testing::AssertionFailure() << "illegal step " << describe(move);
        state.setBoard(to, side);
        state.setBoard(from, Global::EMPTY);
        if (state.checkMill(to))
            state.setRemoveOpponent(true);
        else
            state.incTurn();
    } else {
        if (move.empty()) return ::testing::AssertionFailure() << "empty move";
        const int to = move[0];
        next = 1;
        if (state.getBoardAt(to) != Global::EMPTY)
            return ::testing::AssertionFailure() << "placement on a piece " << describe(move);
        state.setBoard(to, side);
        if (state.checkMill(to))
            state.setRemoveOpponent(true);
        else
            state.incTurn();
        state.incPiecesPlaced();
    }
    if (state.getRemoveOpponent()) {
        if (move.size() != next + 1)
            return ::testing::AssertionFailure() << "mill without one removal " << describe(move);
        const int victim = move[next];
        const std::vector<int> allowed = state.getRemovable();
        if (std::find(allowed.begin(), allowed.end(), victim) == allowed.end())
            return ::testing::AssertionFailure() << "removal not allowed " << describe(move);
        state.setBoard(victim, Global::EMPTY);
        state.setRemoveOpponent(false);
        state.incTurn();
    } else if (move.size() != next) {
        return ::testing::AssertionFailure() << "removal without a mill " << describe(move);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Tolvane::testing_support
