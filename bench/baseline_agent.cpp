#include "baseline_agent.h"

#include <algorithm>
#include <vector>

namespace Tolvane {

namespace {

constexpr int WINDOW = 100;  // wider than any value
constexpr int WON = 20;

}  // namespace

BaselineAgent::BaselineAgent(std::uint32_t seed) : rng_(seed) {}

int BaselineAgent::randomIndex(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

std::int64_t BaselineAgent::search(std::int64_t code) {
    scratch_.deserialize(code);
    player_ = scratch_.getTurn();
    return minimax(code);
}

std::int64_t BaselineAgent::minimax(std::int64_t code) {
    memo_.clear();
    evaluated_ = 0;
    return minimax(code, 0, -WINDOW, WINDOW).first;
}

std::pair<std::int64_t, int> BaselineAgent::minimax(std::int64_t code, int depth, int alpha,
                                                    int beta) {
    // 1. A state expanded earlier in this search keeps its result, whatever depth and window.
    if (const auto known = memo_.find(code); known != memo_.end()) return known->second;

    // 2. At the depth limit, the material score seen from the root's side.
    if (depth == maxDepth_) {
        ++evaluated_;
        const int sign = player_ == Side::Black ? 1 : -1;
        return {code, sign * scratch_.stateValue1(code)};
    }

    // 3. Expand.
    scratch_.deserialize(code);
    const std::set<std::int64_t> successors = scratch_.getAllNextState();

    // 4. The side to move cannot play: it has lost.
    if (successors.empty()) {
        const int value = scratch_.getTurn() == player_ ? -WON : WON;
        return memo_[code] = {code, value};
    }

    // 5. Vary equally good choices from game to game by shuffling the first level only;
    // deeper levels keep ascending code order.
    std::pair<std::int64_t, int> result;
    if (depth == 0) {
        std::vector<std::int64_t> order(successors.begin(), successors.end());
        for (int i = 1; i < static_cast<int>(order.size()); ++i) {
            const int j = randomIndex(i + 1);
            if (j != i) std::swap(order[i], order[j]);
        }
        result = bestOf(order.begin(), order.end(), depth, alpha, beta);
    } else {
        result = bestOf(successors.begin(), successors.end(), depth, alpha, beta);
    }

    // 7. Remember the result, replacing any entry made by a repetition deeper down.
    return memo_[code] = result;
}

template <class It>
std::pair<std::int64_t, int> BaselineAgent::bestOf(It first, It last, int depth, int alpha,
                                                   int beta) {
    // The root's side maximises at even depth, the other side minimises; strict comparisons
    // keep the first of equal values.
    const bool maximising = depth % 2 == 0;
    std::int64_t best = -1;
    int bestValue = 0;
    for (; first != last; ++first) {
        const std::int64_t next = *first;
        const int value = minimax(next, depth + 1, alpha, beta).second;
        if (maximising) {
            if (value > bestValue || best == -1) {
                bestValue = value;
                best = next;
                alpha = std::max(alpha, bestValue);
                if (alpha >= beta) break;
            }
        } else if (value < bestValue || best == -1) {
            bestValue = value;
            best = next;
            beta = std::min(beta, bestValue);
            if (beta <= alpha) break;
        }
    }
    return {best, bestValue};
}

}  // namespace Tolvane
