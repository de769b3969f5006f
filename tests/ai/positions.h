#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>
#include <set>
#include <vector>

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

// The position before every `every`-th turn of `games` seeded random games, turns picked
// uniformly among the successors, each game cut after 90 turns.
inline std::vector<std::int64_t> randomGamePositions(std::uint32_t seed, int games, int every) {
    std::mt19937 rng(seed);
    std::vector<std::int64_t> codes;
    for (int game = 0; game < games; ++game) {
        State state;
        for (int turn = 0; turn < 90 && !state.isTerminal(); ++turn) {
            if (turn % every == game % every) codes.push_back(state.serialize());
            const std::set<std::int64_t> successors = state.getAllNextState();
            auto next = successors.begin();
            std::advance(next, std::uniform_int_distribution<int>(
                                   0, static_cast<int>(successors.size()) - 1)(rng));
            state.deserialize(*next);
        }
    }
    return codes;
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
// Black to move against three flying White pieces: three moves close a mill and win at once,
// one more wins two turns later.
inline const std::int64_t WIN_AT_ONCE_OR_LATER =
    codeOf({0, 1, 13}, {2, 9, 18, 20, 21, 22, 23}, BLACK, 18);
// Black to move with three flying pieces against a closed White formation: most moves let
// White close a mill at once and win, a few put that off by two turns.
inline const std::int64_t LOSS_PUT_OFF = codeOf({4, 5, 6, 7, 9, 10, 11}, {18, 20, 22}, BLACK, 18);
// White to move while Black is already down to two pieces: every turn wins.
inline const std::int64_t OPPONENT_DOWN_TO_TWO =
    codeOf({0, 1, 9, 10, 12, 13, 19}, {3, 5}, WHITE, 18);
// Three flying pieces each.
inline const std::int64_t FLYING_THREE_EACH = codeOf({0, 12, 19}, {3, 5, 16}, WHITE, 18);

}  // namespace positions

}  // namespace Tolvane::testing
