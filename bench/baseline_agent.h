#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include "rules/state.h"

namespace Tolvane {

// The computer player as it searched before the exact search: a six-turn minimax with
// alpha-beta pruning whose memo reuses a value at any depth and in any window. Kept as the
// benchmark's baseline only.
class BaselineAgent {
public:
    // Seeds the random first-level order with `seed`, so that a search can be repeated.
    explicit BaselineAgent(std::uint32_t seed);

    // minimax(code) for the side to move of `code`.
    std::int64_t search(std::int64_t code);
    // The canonical code of the successor chosen for `code`, whose side to move is player_;
    // `code` itself when it has none. Starts a new search.
    std::int64_t minimax(std::int64_t code);
    // (chosen successor, value seen from player_) of the state `depth` turns below the root.
    std::pair<std::int64_t, int> minimax(std::int64_t code, int depth, int alpha, int beta);

    // States expanded by the last search (each has a memo entry).
    std::size_t expandedStates() const { return memo_.size(); }
    // States scored at the depth limit by the last search.
    std::uint64_t evaluatedStates() const { return evaluated_; }

private:
    int randomIndex(int n);
    // Alpha-beta over the successors in [first, last) of a state at `depth`.
    template <class It>
    std::pair<std::int64_t, int> bestOf(It first, It last, int depth, int alpha, int beta);

    std::map<std::int64_t, std::pair<std::int64_t, int>> memo_;
    State scratch_;
    int maxDepth_ = 6;
    std::mt19937 rng_;
    Side player_ = Side::White;
    std::uint64_t evaluated_ = 0;
};

}  // namespace Tolvane
