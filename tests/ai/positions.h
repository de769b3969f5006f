#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <unordered_map>

#include "rules/global.h"
#include "rules/state.h"

namespace Tolvane::testing {

// The plain code of a position between turns. `placed` counts both sides' placements; 18 or
// more puts the position in the moving phase.
inline std::int64_t codeOf(std::initializer_list<int> white, std::initializer_list<int> black,
                           int turn, int placed) {
    State state;
    for (int p : white)
        state.setBoard(p, Global::WHITE);
    for (int p : black)
        state.setBoard(p, Global::BLACK);
    if (turn == Global::BLACK) state.incTurn();
    for (int i = 0; i < placed; ++i)
        state.incPiecesPlaced();
    return state.serialize();
}

inline State stateOf(std::int64_t code) {
    State state;
    state.deserialize(code);
    return state;
}

// Plain minimax to the agent's depth over the same successor sets and scores, without pruning
// or a shared memo: values are cached per (code, depth) only, which cannot change them. It is
// the true value of the six-turn game, which the agent's alpha-beta should land on.
class ExactMinimax {
public:
    static constexpr int DEPTH = 6;

    explicit ExactMinimax(int player) : player_(player) {}

    int value(std::int64_t code, int depth) {
        if (depth == DEPTH) {
            const int sign = player_ == Global::WHITE ? -1 : 1;
            return sign * scratch_.stateValue1(code);
        }
        const std::int64_t key = code * 8 + depth;  // codes fit in 43 bits
        if (const auto known = known_.find(key); known != known_.end()) return known->second;
        scratch_.deserialize(code);
        const int mover = scratch_.getTurn();
        const std::set<std::int64_t> successors = scratch_.getAllNextState();
        int result = 0;
        if (successors.empty()) {
            result = mover == player_ ? -20 : 20;
        } else {
            const bool ours = depth % 2 == 0;
            result = ours ? -1000 : 1000;
            for (std::int64_t next : successors) {
                const int v = value(next, depth + 1);
                result = ours ? std::max(result, v) : std::min(result, v);
            }
        }
        known_[key] = result;
        return result;
    }

    // Value of every successor of a state `depth` turns below the root.
    std::map<std::int64_t, int> successorValues(std::int64_t code, int depth) {
        std::map<std::int64_t, int> values;
        State state = stateOf(code);
        for (std::int64_t next : state.getAllNextState())
            values[next] = value(next, depth + 1);
        return values;
    }

private:
    int player_;
    State scratch_;
    std::unordered_map<std::int64_t, int> known_;
};

inline int bestValue(const std::map<std::int64_t, int>& values) {
    int best = -1000;
    for (const auto& [next, value] : values)
        best = std::max(best, value);
    return best;
}

inline int worstValue(const std::map<std::int64_t, int>& values) {
    int worst = 1000;
    for (const auto& [next, value] : values)
        worst = std::min(worst, value);
    return worst;
}

// Positions shared by the suites. Moving-phase positions say 18 placements.
namespace positions {

using Global::BLACK;
using Global::WHITE;

// White to move, every piece of White hemmed in: no successor.
inline const std::int64_t WHITE_BLOCKED = codeOf({0, 1, 2, 9}, {3, 4, 5, 10, 21, 14}, WHITE, 18);
// The same with the colours exchanged and Black to move.
inline const std::int64_t BLACK_BLOCKED = codeOf({3, 4, 5, 10, 21, 14}, {0, 1, 2, 9}, BLACK, 18);
// White to move; 7 to 4 shuts every Black piece in (a win one turn down), and no move can
// close a mill.
inline const std::int64_t WHITE_CAN_BLOCKADE = codeOf({7, 9, 14, 22}, {0, 1, 2, 21}, WHITE, 18);
// The same with the colours exchanged and Black to move.
inline const std::int64_t BLACK_CAN_BLOCKADE = codeOf({0, 1, 2, 21}, {7, 9, 14, 22}, BLACK, 18);
// White to move; its only moves, 1 to 2 and 14 to 2, both close a mill.
inline const std::int64_t WHITE_ONLY_MILL_MOVES =
    codeOf({0, 1, 14, 23}, {4, 9, 10, 13, 19, 22}, WHITE, 18);
// A full middle game, with White to move and with Black to move.
inline const std::int64_t MOVING_WHITE =
    codeOf({0, 1, 9, 12, 13, 19, 20, 23}, {3, 5, 6, 7, 8, 16, 21, 22}, WHITE, 18);
inline const std::int64_t MOVING_BLACK =
    codeOf({0, 1, 9, 12, 13, 19, 20, 23}, {3, 5, 6, 7, 8, 16, 21, 22}, BLACK, 18);
// Late placing, White to place the 17th piece; every best placement closes a mill.
inline const std::int64_t PLACING_16 =
    codeOf({0, 1, 9, 10, 12, 13, 19, 20}, {3, 4, 5, 6, 7, 8, 21, 22}, WHITE, 16);
// Black to place the last piece, with three equally bad replies among thirteen.
inline const std::int64_t BLACK_PLACES_LAST =
    codeOf({1, 2, 10, 14, 16, 18, 19, 21, 23}, {5, 8, 9, 11, 12, 17, 20}, BLACK, 17);

}  // namespace positions

}  // namespace Tolvane::testing
