#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "ai/agent.h"
#include "ai/evaluation.h"
#include "ai/position.h"
#include "ai/strength.h"
#include "rules/global.h"
#include "rules/state.h"

namespace Tolvane::testing {

// The computer player's choice worked out the plainest way, straight from its rules: every
// successor of every state from the rules' own successor sets, no pruning, no table beyond
// values cached per code, depth and turns left (a value depends on nothing else).
//
// Values are seen from the side to move at the root. Below the root, a side to move that is
// down to two pieces while moving, or has no turn, has lost: `won` (20 unless given) less the
// depth. At the limit a state is worth its material, a loss there counting `won` less the limit;
// or, with the whole board, the evaluation of its side to move, after the rules' verdicts: that
// side lost when down to two pieces or without a successor, won when the other is down to two.
// With the whole board, a state below the root in the moving phase whose side to move has at
// most Agent::HEMMED_TURNS turns (not successors: two turns may reach images of one position),
// or whose other side steps (more than three pieces) with
// at most that many steps, is searched one turn further than the limit, while its line has been
// so extended fewer than Agent::MAX_EXTENSIONS times; a state below the limit is valued as at
// the limit, at its own depth.
class PlainMinimax {
public:
    PlainMinimax(Side player, int limit, int won = 20, Evaluation evaluation = Evaluation::MATERIAL,
                 const EvaluationWeights* weights = &EVALUATION_WEIGHTS)
        : player_(player), limit_(limit), won_(won), evaluation_(evaluation), weights_(weights) {}

    int value(std::int64_t code, int depth) { return value(code, depth, limit_ - depth); }

    // The value of `code`, `depth` turns below the root, with `left` turns still to search.
    int value(std::int64_t code, int depth, int left) {
        if (left == 0) return valueAtLimit(code, depth);
        // Codes fit in 43 bits, depth and turns left in 6 each.
        const std::int64_t key = (code * 64 + depth) * 64 + left;
        if (const auto known = known_.find(key); known != known_.end()) return known->second;

        State state;
        state.deserialize(code);
        const Side mover = state.getTurn();
        const std::set<std::int64_t> successors = state.getAllNextState();
        const bool downToTwo = state.isMovingPhase() && state.count(mover) <= 2;
        int result = 0;
        if (depth > 0 && (downToTwo || successors.empty())) {
            result = mover == player_ ? -(won_ - depth) : won_ - depth;
        } else {
            const int extended = depth + left - limit_;
            const bool hemmed = evaluation_ == Evaluation::WHOLE_BOARD && depth > 0 &&
                                state.isMovingPhase() && extended < Agent::MAX_EXTENSIONS &&
                                (turnCount(code) <= Agent::HEMMED_TURNS ||
                                 opponentSteps(state) <= Agent::HEMMED_TURNS);
            const bool maximising = mover == player_;
            result = maximising ? -BEYOND : BEYOND;
            for (const std::int64_t next : successors) {
                const int v = value(next, depth + 1, hemmed ? left : left - 1);
                result = maximising ? std::max(result, v) : std::min(result, v);
            }
        }
        known_[key] = result;
        return result;
    }

    // The successors of `root` in the order that n - 1 draws from `rng` shuffle them to.
    static std::vector<std::int64_t> shuffledSuccessors(std::int64_t root, std::mt19937& rng) {
        State state;
        state.deserialize(root);
        const std::set<std::int64_t> successors = state.getAllNextState();
        std::vector<std::int64_t> order(successors.begin(), successors.end());
        for (std::size_t i = 1; i < order.size(); ++i) {
            const int j = std::uniform_int_distribution<int>(0, static_cast<int>(i))(rng);
            std::swap(order[i], order[static_cast<std::size_t>(j)]);
        }
        return order;
    }

    // The first successor of the highest value in the shuffled order; the root if it has none.
    std::int64_t choose(std::int64_t root, std::mt19937& rng) {
        std::int64_t chosen = root;
        int best = -BEYOND;
        for (const std::int64_t next : shuffledSuccessors(root, rng)) {
            const int v = value(next, 1);
            if (v > best) {
                best = v;
                chosen = next;
            }
        }
        return chosen;
    }

    std::int64_t choose(std::int64_t root, std::uint32_t seed) {
        std::mt19937 rng(seed);
        return choose(root, rng);
    }

    // The value of `root` itself: the highest of its successors'.
    int rootValue(std::int64_t root) {
        int best = -BEYOND;
        for (const auto& [next, value] : successorValues(root))
            best = std::max(best, value);
        return best;
    }

    // The value of each successor of `root`.
    std::map<std::int64_t, int> successorValues(std::int64_t root) {
        State state;
        state.deserialize(root);
        std::map<std::int64_t, int> values;
        for (const std::int64_t next : state.getAllNextState())
            values[next] = value(next, 1);
        return values;
    }

private:
    static constexpr int BEYOND = 1'000'000;  // beyond any value

    int valueAtLimit(std::int64_t code, int depth) const {
        if (evaluation_ == Evaluation::WHOLE_BOARD) return wholeBoardAtLimit(code, depth);
        State state;
        int v = state.stateValue1(code);  // from Black's side
        if (v == 20 || v == -20) v = v / 20 * (won_ - limit_);
        return player_ == Side::White ? -v : v;
    }

    // Whether the side to move has any turn: placing, flying, or a step to a free neighbour.
    static bool hasStep(const State& state) {
        const Side mover = state.getTurn();
        return state.isPlacingPhase() || state.count(mover) == 3 || steps(state, mover, 1) > 0;
    }

    // The turns of the side to move, as the rule counts them: two turns whose positions are
    // images of each other are one successor of the rules' but two turns.
    static int turnCount(std::int64_t code) {
        std::array<PackedTurn, MAX_TURNS> turns{};
        return Position::fromCode(code).turns(turns.data());
    }

    // The steps of the side not to move, to a free neighbour; more than any limit when it flies.
    static int opponentSteps(const State& state) {
        const Side other = state.getNextTurn();
        return state.count(other) <= 3 ? 1'000 : steps(state, other, 1'000);
    }

    // The steps of `side`'s pieces to a free neighbour, counted up to `enough`.
    static int steps(const State& state, Side side, int enough) {
        int count = 0;
        for (int p = 0; p < POINT_COUNT && count < enough; ++p)
            for (int q = 0; q < POINT_COUNT && count < enough; ++q)
                if (state.getBoardAt(p) == pieceOf(side) && state.getBoardAt(q) == Global::EMPTY &&
                    state.areAdjacent(p, q))
                    ++count;
        return count;
    }

    int wholeBoardAtLimit(std::int64_t code, int depth) const {
        State state;
        state.deserialize(code);
        const Side mover = state.getTurn();
        const bool moving = state.isMovingPhase();
        int value = 0;
        if (moving && state.count(mover) <= 2)
            value = -(won_ - depth);
        else if (moving && state.count(state.getNextTurn()) <= 2)
            value = won_ - depth;
        else if (!hasStep(state))
            value = -(won_ - depth);
        else
            value = weigh(countTerms(Position::fromCode(code)), *weights_);
        return mover == player_ ? value : -value;
    }

    Side player_;
    int limit_;
    int won_;
    Evaluation evaluation_;
    const EvaluationWeights* weights_;
    std::unordered_map<std::int64_t, int> known_;
};

}  // namespace Tolvane::testing
