#pragma once

// Games that lead to the two draws, for the tests of the rules and of the referee.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "rules/replay.h"
#include "rules/rules.h"

namespace Tolvane::draw_games {

// Eighteen placements without a mill, after which White may shuffle d5-c5 and back and Black
// d7-g7 and back.
inline const std::vector<std::string> PLACING = {"d2", "e5", "e4", "g1", "b2", "a7",
                                                 "e3", "a4", "g4", "d7", "d6", "f6",
                                                 "c4", "f2", "d5", "c3", "d3", "b6"};
// Four turns that bring the position after PLACING back.
inline const std::vector<std::string> SHUFFLE = {"d5-c5", "d7-g7", "c5-d5", "g7-d7"};
// From the end of PLACING: two quiet turns, then White closes d1-d2-d3 and takes f6.
inline const std::vector<std::string> MILL_WHILE_MOVING = {"d2-d1", "a4-b4", "b2-d2xf6"};

inline std::vector<std::string> joined(std::vector<std::string> first,
                                       const std::vector<std::vector<std::string>>& more) {
    for (const auto& turns : more)
        first.insert(first.end(), turns.begin(), turns.end());
    return first;
}

// `quiet` turns of the moving phase after `start` (PLACING when not given), none removing a
// piece, none leading to a position seen before, none leaving the side to move without a turn:
// a game that neither rule ends before its run of turns without a removal. PLACING and the
// turns are returned when no start is given, the turns alone otherwise.
inline std::vector<std::string> quietGame(int quiet, const std::vector<std::string>& start = {}) {
    rules::Replay game = rules::replay(start.empty() ? PLACING : start);
    std::map<std::int64_t, int> seen{{game.position.serialize(), 1}};
    for (const State& earlier : game.starts)
        seen[earlier.serialize()] = 1;
    std::mt19937 pick(47);  // its numbers are the same on every library, unlike a distribution
    std::vector<std::string> written = start.empty() ? PLACING : std::vector<std::string>{};
    for (int i = 0; i < quiet; ++i) {
        std::vector<Turn> fresh;
        for (const Turn& turn : rules::legalTurns(game.position)) {
            const State after = rules::apply(game.position, turn);
            if (turn.removed == -1 && !seen.contains(after.serialize()) && !rules::isOver(after))
                fresh.push_back(turn);
        }
        if (fresh.empty()) return {};  // a dead end: the caller's test fails on the length
        const Turn turn = fresh[pick() % fresh.size()];
        rules::playOn(game, turn);
        seen[game.position.serialize()] = 1;
        written.push_back(writeTurn(turn));
    }
    return written;
}

}  // namespace Tolvane::draw_games
