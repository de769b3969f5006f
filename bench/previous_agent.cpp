#include "previous_agent.h"

#include <algorithm>
#include <bit>
#include <set>
#include <stdexcept>

namespace Tolvane {

using Global::BLACK;

namespace {

constexpr int INFINITE = 1000;  // beyond any value
// Values from here outwards are decided games, the rest material.
constexpr int DECIDED = PreviousAgent::WON - PreviousAgent::MAX_DEPTH;
static_assert(DECIDED > 9, "a decided game must outweigh any material");

std::uint32_t secondsNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// The table counts a decided game from the position itself, the search from the root: a
// position `depth` turns below the root wins `depth` turns sooner than the root sees it.
int toTable(int value, int depth) {
    if (value >= DECIDED) return value + depth;
    if (value <= -DECIDED) return value - depth;
    return value;
}

int fromTable(int value, int depth) {
    if (value >= DECIDED) return value - depth;
    if (value <= -DECIDED) return value + depth;
    return value;
}

}  // namespace

PreviousAgent::PreviousAgent() : PreviousAgent(secondsNow()) {}

PreviousAgent::PreviousAgent(std::uint32_t seed, int fixedDepth, int tableBucketBits)
    : tableBucketBits_(std::clamp(tableBucketBits, 0, MAX_TABLE_BUCKET_BITS)),
      fixedDepth_(std::clamp(fixedDepth, 0, MAX_DEPTH)),
      rng_(seed) {}

int PreviousAgent::randomIndex(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

std::int64_t PreviousAgent::choose(std::int64_t code, const StrengthSettings& settings) {
    const Clock::time_point start = Clock::now();
    expanded_.store(0, std::memory_order_relaxed);
    evaluated_.store(0, std::memory_order_relaxed);
    depthReached_ = 0;
    rootValue_ = 0;
    if (isStopped()) return -1;

    // 1. The root as it stands: its successors as the rules give them, in ascending order.
    State root;
    root.deserialize(code);
    player_ = root.getTurn();
    const std::set<std::int64_t> successors = root.getAllNextState();
    countExpanded();
    std::vector<std::int64_t> order(successors.begin(), successors.end());

    // 2. Equal choices vary from game to game: n - 1 draws shuffle the n successors.
    for (int i = 1; i < static_cast<int>(order.size()); ++i) {
        const int j = randomIndex(i + 1);
        if (j != i) std::swap(order[i], order[j]);
    }
    if (order.empty()) return code;

    // 3. A random turn, for the share of turns that the strength plays so: the shuffle has
    // already made the first successor a uniform choice.
    if (settings.randomPercent > 0 && randomIndex(100) < settings.randomPercent)
        return order.front();

    if (table_)
        table_->nextSearch();
    else
        table_ = std::make_unique<TranspositionTable>(tableBucketBits_);

    // 4. One search to the depth limit, or deeper and deeper ones within the budget.
    const int depth = std::clamp(settings.depth, 1, MAX_DEPTH);
    if (settings.budget.count() == 0) {
        const std::int64_t chosen = searchRoot(order, depth);
        if (chosen != -1) depthReached_ = depth;
        return chosen;
    }
    timed_ = true;
    outOfTime_ = false;
    deadline_ = start + settings.budget;
    const std::int64_t chosen = deepen(order, depth);
    timed_ = false;
    outOfTime_ = false;
    return isStopped() ? -1 : chosen;
}

std::int64_t PreviousAgent::deepen(std::vector<std::int64_t>& order, int maxDepth) {
    // A single turn needs no search.
    if (order.size() == 1) return order.front();
    std::int64_t chosen = -1;
    Clock::duration last{};
    Clock::duration beforeLast{};
    for (int limit = 1; limit <= maxDepth; ++limit) {
        // 1. Start no search that is unlikely to end within the budget: each one takes as many
        // times longer than the one before as the last did, between two and six times. The
        // first searches take microseconds, and their ratio says little.
        const Clock::time_point start = Clock::now();
        if (limit > 2) {
            const double ratio = static_cast<double>(last.count()) /
                                 static_cast<double>(std::max<Clock::rep>(beforeLast.count(), 1));
            if (start + last * std::clamp(ratio, 2.0, 6.0) > deadline_) break;
        }

        // 2. Search, and keep the choice only of a search that finished.
        const std::int64_t found = searchRoot(order, limit);
        if (found == -1) break;
        chosen = found;
        depthReached_ = limit;
        beforeLast = last;
        last = Clock::now() - start;

        // 3. The next search tries this choice first. A win found now is the quickest there
        // is: deeper searches could only find slower ones.
        const auto first = std::find(order.begin(), order.end(), chosen);
        std::rotate(order.begin(), first, first + 1);
        if (rootValue_ >= DECIDED) break;
    }
    return chosen;
}

std::int64_t PreviousAgent::searchRoot(const std::vector<std::int64_t>& order, int limit) {
    limit_ = limit;
    // The first successor of the highest value: a later one must do strictly better, so it is
    // searched only for a value above the best so far.
    std::int64_t chosen = -1;
    int bestValue = -INFINITE;
    for (const std::int64_t next : order) {
        const int value = -valueOf(Position::fromCode(next), 1, -INFINITE, -bestValue);
        if (halted()) return -1;
        if (chosen == -1 || value > bestValue) {
            bestValue = value;
            chosen = next;
        }
    }
    rootValue_ = bestValue;
    return chosen;
}

int PreviousAgent::valueOf(const Position& position, int depth, int alpha, int beta) {
    if (depth == limit_) return valueAtLimit(position);
    if (depth == limit_ - 1) return valueAboveLimit(position, depth);
    const Canonical canon = canonical(position);
    return search(canon.image, canon.code, depth, alpha, beta);
}

int PreviousAgent::search(const Position& position, std::int64_t code, int depth, int alpha,
                          int beta) {
    if (halted()) return 0;

    // 1. A side down to two pieces has lost.
    const int lost = -(WON - depth);
    if (position.isDownToTwo()) return lost;

    // 2. A value found before with as many turns left, or a bound that settles this window;
    // any entry names the turn to try first.
    using Bound = TranspositionTable::Bound;
    const int draft = limit_ - depth;
    TranspositionTable::Entry known{};
    int hint = TranspositionTable::NO_BEST;
    if (table_->probe(code, known)) {
        hint = known.best;
        if (known.draft == draft) {
            const int value = fromTable(known.value, depth);
            if (known.bound == Bound::EXACT) return value;
            if (known.bound == Bound::LOWER) alpha = std::max(alpha, value);
            if (known.bound == Bound::UPPER) beta = std::min(beta, value);
            if (alpha >= beta) return value;
        }
    }

    // 3. A side without a turn has lost.
    PackedTurn* turns = turns_[depth].data();
    const int count = position.turns(turns);
    countExpanded();
    if (count == 0) return lost;
    std::array<std::uint16_t, MAX_TURNS>& order = order_[depth];
    arrange(turns, count, hint, order.data());

    // 4. Alpha-beta over the turns, best first.
    const int alphaBefore = alpha;
    int bestValue = -INFINITE;
    int best = TranspositionTable::NO_BEST;
    for (int i = 0; i < count; ++i) {
        const PackedTurn& turn = turns[order[i]];
        const int value = -valueOf(position.after(turn), depth + 1, -beta, -alpha);
        if (halted()) return 0;
        if (value > bestValue) {
            bestValue = value;
            best = order[i];
            alpha = std::max(alpha, value);
            if (alpha >= beta) break;
        }
    }

    // 5. Remember what the window let the loop find out.
    const Bound bound = bestValue <= alphaBefore ? Bound::UPPER
                        : bestValue >= beta      ? Bound::LOWER
                                                 : Bound::EXACT;
    table_->store(code, draft, toTable(bestValue, depth), bound, best);
    return bestValue;
}

namespace {

// Material seen from `side`, with a side down to two pieces in the moving phase lost at the
// depth limit; White is tested first, as the rules' evaluation does.
int materialFor(Side side, int white, int black, bool moving, int lostAtLimit) {
    int value = black - white;
    if (moving) {
        if (white <= 2)
            value = lostAtLimit;
        else if (black <= 2)
            value = -lostAtLimit;
    }
    return side == Side::Black ? value : -value;
}

}  // namespace

int PreviousAgent::valueAtLimit(const Position& position) {
    countOne(evaluated_);
    return materialFor(position.turn, std::popcount(position.white), std::popcount(position.black),
                       position.isMoving(), WON - limit_);
}

int PreviousAgent::valueAboveLimit(const Position& position, int depth) {
    countExpanded();
    const int lost = -(WON - depth);
    if (position.isDownToTwo()) return lost;
    const Position::TurnKinds kinds = position.turnKinds();
    if (!kinds.plain && !kinds.removal) return lost;

    // Every turn of one kind leaves the same material, so one score per kind settles it: the
    // mover gains a piece by placing, the opponent loses one to a removal.
    const bool placing = !position.isMoving();
    const bool moving = position.placed + (placing ? 1 : 0) >= 18;
    const int mover = position.ownCount() + (placing ? 1 : 0);
    const int other = std::popcount(position.opponent());
    const auto score = [&](int taken) {
        countOne(evaluated_);
        const int white = position.turn == Side::Black ? other - taken : mover;
        const int black = position.turn == Side::Black ? mover : other - taken;
        return materialFor(position.turn, white, black, moving, WON - limit_);
    };
    if (!kinds.removal) return score(0);
    if (!kinds.plain) return score(1);
    return std::max(score(0), score(1));
}

void PreviousAgent::arrange(const PackedTurn* turns, int count, int hint, std::uint16_t* order) {
    int n = 0;
    if (hint < count) order[n++] = static_cast<std::uint16_t>(hint);
    for (const bool removal : {true, false})
        for (int i = 0; i < count; ++i)
            if ((turns[i].removed >= 0) == removal && i != hint)
                order[n++] = static_cast<std::uint16_t>(i);
}

State::Move PreviousAgent::chooseMove(State state, int strength) {
    moves_.clear();
    if (isStopped()) return {};
    const std::int64_t code = state.serialize();
    const StrengthSettings fixed{fixedDepth_, std::chrono::milliseconds{0}, 0};
    const std::int64_t chosen = choose(code, fixedDepth_ > 0 ? fixed : strengthSettings(strength));
    if (chosen == -1) return {};
    // Extract the move from the very state the search decoded.
    state.deserialize(code);
    State::Move move = state.getMove(chosen);
    if (move.empty()) throw std::domain_error("Number of moves should be at least 1");
    return move;
}

int PreviousAgent::getNextMove(State state, int strength) {
    if (isStopped()) return -1;
    if (moves_.empty()) {
        const State::Move move = chooseMove(state, strength);
        if (move.empty()) return -1;
        moves_.assign(move.begin(), move.end());
    }
    const int point = moves_.front();
    moves_.pop_front();
    return point;
}

}  // namespace Tolvane
