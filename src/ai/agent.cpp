#include "ai/agent.h"

#include <algorithm>
#include <bit>
#include <set>
#include <stdexcept>

namespace Tolvane {

using Global::BLACK;

namespace {

constexpr int INFINITE = 30'000;  // beyond any value, and within the table's 16 bits
constexpr int DECIDED = Agent::DECIDED;
static_assert(DECIDED > EVALUATION_BOUND && DECIDED > 9,
              "a decided game must outweigh any evaluation");
static_assert(INFINITE > Agent::WON && INFINITE < 32'768);

// The table keeps the two evaluations' values apart: a whole-board search never reads a value
// that material gave, when one agent plays both sides at different strengths; nor one found
// without searching a side hemmed in deeper, nor one weighed with a table of weights other than
// the program's own (strength 4's, or the tuning's). Codes fit in 43 bits.
constexpr std::int64_t WHOLE_BOARD_KEY = std::int64_t{1} << 62;
constexpr std::int64_t UNEXTENDED_KEY = std::int64_t{1} << 61;
constexpr std::int64_t OTHER_WEIGHTS_KEY = std::int64_t{1} << 60;

// A root in the moving stage with this many pieces or fewer on the board is a few removals
// from the endgame tables: the first search there asks for them to be made.
constexpr int NEAR_TABLES = 10;

// The draft a table entry is kept under: the turns left to the depth limit, and how many more
// the line may still be extended by, on which a value with the whole board depends too.
int tableDraft(int draft, int extensionsLeft) {
    return draft * (Agent::MAX_EXTENSIONS + 1) + extensionsLeft;
}
static_assert(Agent::MAX_DEPTH * (Agent::MAX_EXTENSIONS + 1) < 256, "a draft fits in a byte");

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

Agent::Agent() : Agent(secondsNow()) {}

Agent::Agent(std::uint32_t seed, int fixedDepth, int tableBucketBits)
    : tableBucketBits_(std::clamp(tableBucketBits, 0, MAX_TABLE_BUCKET_BITS)),
      fixedDepth_(std::clamp(fixedDepth, 0, MAX_DEPTH)),
      rng_(seed) {}

int Agent::randomIndex(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

std::int64_t Agent::choose(std::int64_t code, const StrengthSettings& settings) {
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
    weights_ = tunedWeights_ ? &*tunedWeights_ : settings.weights;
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

    // 4. The endgame tables, at the strengths that read them: asked for once a game nears them
    // (made on a thread of their own, never waited for), and read once finished. A root in
    // them is played from them.
    useTables_ = settings.endgameTables && tables_ != nullptr;
    const EndgameTables::Searching searching(useTables_ ? tables_ : nullptr);
    if (useTables_) {
        if (root.isMovingPhase() && root.count(Global::WHITE) + root.count(BLACK) <= NEAR_TABLES)
            tables_->needed();
        if (const std::optional<std::int64_t> chosen = playFromTables(code, order)) return *chosen;
    }

    if (table_)
        table_->nextSearch();
    else
        table_ = std::make_unique<TranspositionTable>(tableBucketBits_);
    evaluation_ = settings.evaluation;
    extendHemmed_ = settings.extendHemmed && evaluation_ == Evaluation::WHOLE_BOARD;
    killers_ = {};
    history_ = {};

    // 5. One search to the depth limit, or deeper and deeper ones within the budget.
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

std::int64_t Agent::deepen(std::vector<std::int64_t>& order, int maxDepth) {
    // A single turn needs no search.
    if (order.size() == 1) return order.front();
    std::int64_t chosen = -1;
    for (int limit = 1; limit <= maxDepth; ++limit) {
        // 1. Search while time is left, and keep the choice of a search that finished, or of
        // one halted after it proved a turn better than the last choice.
        const std::int64_t found = searchRoot(order, limit, true);
        if (found == -1) break;
        chosen = found;
        depthReached_ = limit;
        if (halted()) break;  // a halted search chose a later turn; the next would end at once

        // 2. The next search tries this choice first. A win found within this depth is the
        // quickest there is: deeper searches could only find slower ones (a win the tables
        // found beyond it may yet be beaten).
        const auto first = std::find(order.begin(), order.end(), chosen);
        std::rotate(order.begin(), first, first + 1);
        if (rootValue_ >= DECIDED && WON - rootValue_ <= limit) break;
    }
    return chosen;
}

std::int64_t Agent::searchRoot(const std::vector<std::int64_t>& order, int limit, bool partial) {
    limit_ = limit;
    // The first successor of the highest value: a later one must do strictly better, so a null
    // window first asks only whether it does, and a search for its value follows if it does.
    std::int64_t chosen = -1;
    int bestValue = -INFINITE;
    for (const std::int64_t next : order) {
        const Position position = Position::fromCode(next);
        int value = chosen == -1 ? -valueOf(position, 1, limit - 1, -INFINITE, INFINITE)
                                 : -valueOf(position, 1, limit - 1, -bestValue - 1, -bestValue);
        if (chosen != -1 && value > bestValue && !halted())
            value = -valueOf(position, 1, limit - 1, -INFINITE, -bestValue);
        if (halted()) {
            // A successor valued above the first, before the halt, is better at this depth
            // than the turn the search before chose.
            if (!partial || chosen == -1 || chosen == order.front()) return -1;
            break;
        }
        if (chosen == -1 || value > bestValue) {
            bestValue = value;
            chosen = next;
        }
    }
    rootValue_ = bestValue;
    return chosen;
}

int Agent::valueOf(const Position& position, int depth, int draft, int alpha, int beta) {
    if (draft == 0) return valueAtLimit(position, depth);
    if (useTables_)
        if (const std::optional<int> exact = tableValue(position, depth)) return *exact;
    // One turn above the limit, material needs no turn played out; the whole board plays each,
    // but needs no table for turns that the evaluation scores at once.
    if (draft == 1)
        return evaluation_ == Evaluation::MATERIAL ? valueAboveLimit(position, depth)
                                                   : valueOfLeaves(position, depth, alpha, beta);
    const Canonical canon = canonical(position);
    std::int64_t key = canon.code;
    if (evaluation_ == Evaluation::WHOLE_BOARD) {
        key |= extendHemmed_ ? WHOLE_BOARD_KEY : WHOLE_BOARD_KEY | UNEXTENDED_KEY;
        if (weights_ != &EVALUATION_WEIGHTS) key |= OTHER_WEIGHTS_KEY;
    }
    return search(canon.image, key, depth, draft, alpha, beta);
}

namespace {

// The steps of the side not to move, or more than any limit when it flies.
int opponentSteps(const Position& position) {
    const Mask pieces = position.opponent();
    if (bitCount(pieces) <= 3) return MAX_TURNS;
    const Mask empty = position.empty();
    int steps = 0;
    for (Mask rest = pieces; rest != 0; rest &= rest - 1)
        steps += bitCount(masks::NEIGHBOURS[std::countr_zero(rest)] & empty);
    return steps;
}

}  // namespace

bool Agent::extends(const Position& position, int count, int depth, int draft) const {
    return extendHemmed_ && position.isMoving() && extensionsLeft(depth, draft) > 0 &&
           (count <= HEMMED_TURNS || opponentSteps(position) <= HEMMED_TURNS);
}

int Agent::search(const Position& position, std::int64_t code, int depth, int draft, int alpha,
                  int beta) {
    if (halted()) return 0;

    // 1. A side down to two pieces has lost.
    const int lost = -(WON - depth);
    if (position.isDownToTwo()) return lost;

    // 2. A value found before with as many turns left, or a bound that settles this window;
    // any entry names the turn to try first.
    using Bound = TranspositionTable::Bound;
    const int kept = tableDraft(draft, extensionsLeft(depth, draft));
    TranspositionTable::Entry known{};
    int hint = TranspositionTable::NO_BEST;
    if (table_->probe(code, known)) {
        hint = known.best;
        if (known.draft == kept) {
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
    // A side hemmed in is searched a turn deeper: that is where a blockade comes.
    const int nextDraft = extends(position, count, depth, draft) ? draft : draft - 1;
    std::uint16_t* order = order_[depth].data();
    std::uint32_t* score = score_[depth].data();
    const bool arranged = arrange(turns, count, hint, depth, order, score);

    // 4. Alpha-beta over the turns, best first: the first with the whole window, each later
    // one with a null window that only asks whether it beats the best so far, and again with
    // the whole window when it does.
    const int alphaBefore = alpha;
    int bestValue = -INFINITE;
    int best = TranspositionTable::NO_BEST;
    for (int i = 0; i < count; ++i) {
        const bool pick = !arranged && (i > 0 || hint >= count);
        const PackedTurn& turn = turns[pick ? takeBest(i, count, order, score) : order[i]];
        const Position next = position.after(turn);
        int value = i == 0 ? -valueOf(next, depth + 1, nextDraft, -beta, -alpha)
                           : -valueOf(next, depth + 1, nextDraft, -alpha - 1, -alpha);
        if (i > 0 && value > alpha && value < beta && !halted())
            value = -valueOf(next, depth + 1, nextDraft, -beta, -alpha);
        if (halted()) return 0;
        if (value > bestValue) {
            bestValue = value;
            best = order[i];
            alpha = std::max(alpha, value);
            if (alpha >= beta) {
                if (!arranged) rememberCutoff(turn, depth, draft);  // material reads no killers
                break;
            }
        }
    }

    // 5. Remember what the window let the loop find out.
    const Bound bound = bestValue <= alphaBefore ? Bound::UPPER
                        : bestValue >= beta      ? Bound::LOWER
                                                 : Bound::EXACT;
    table_->store(code, kept, toTable(bestValue, depth), bound, best);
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

int Agent::valueAtLimit(const Position& position, int depth) {
    countOne(evaluated_);
    if (useTables_)
        if (const std::optional<int> exact = tableValue(position, depth)) return *exact;
    if (evaluation_ == Evaluation::MATERIAL)
        return materialFor(position.turn, bitCount(position.white), bitCount(position.black),
                           position.isMoving(), WON - depth);
    // The rules decide before the evaluation: a side to move down to two pieces, or without a
    // step, has lost; one whose opponent is down to two has won.
    const int lost = -(WON - depth);
    if (position.isDownToTwo()) return lost;
    if (position.isMoving() && bitCount(position.opponent()) <= 2) return -lost;
    const Terms terms = countTerms(position);
    if (terms.mover[static_cast<int>(Term::NO_STEP)] != 0) return lost;
    return weigh(terms, *weights_);
}

int Agent::valueAboveLimit(const Position& position, int depth) {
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
    const int other = bitCount(position.opponent());
    const auto score = [&](int taken) {
        countOne(evaluated_);
        const int white = position.turn == Side::Black ? other - taken : mover;
        const int black = position.turn == Side::Black ? mover : other - taken;
        return materialFor(position.turn, white, black, moving, WON - (depth + 1));
    };
    if (!kinds.removal) return score(0);
    if (!kinds.plain) return score(1);
    return std::max(score(0), score(1));
}

namespace {

bool sameTurn(const PackedTurn& a, const PackedTurn& b) {
    return a.from == b.from && a.to == b.to && a.removed == b.removed;
}

}  // namespace

int Agent::valueOfLeaves(const Position& position, int depth, int alpha, int beta) {
    countExpanded();
    const int lost = -(WON - depth);
    if (position.isDownToTwo()) return lost;
    PackedTurn* turns = turns_[depth].data();
    const int count = position.turns(turns);
    if (count == 0) return lost;
    // Removals first: they most often settle the window at once. A position with a side hemmed
    // in is searched a turn deeper, as above the leaves.
    const bool extended = extends(position, count, depth, 1);
    int bestValue = -INFINITE;
    for (const bool removal : {true, false}) {
        for (int i = 0; i < count; ++i) {
            if ((turns[i].removed >= 0) != removal) continue;
            const Position next = position.after(turns[i]);
            if (!extended) {
                bestValue = std::max(bestValue, -valueAtLimit(next, depth + 1));
            } else {
                const int value = -valueOf(next, depth + 1, 1, -beta, -std::max(alpha, bestValue));
                if (halted()) return 0;
                bestValue = std::max(bestValue, value);
            }
            if (bestValue >= beta) return bestValue;
        }
    }
    return bestValue;
}

std::optional<int> Agent::tableValue(const Position& position, int depth) const {
    const std::optional<TableValue> value = tables_->probe(position);
    if (!value) return std::nullopt;
    switch (value->result) {
        case TableResult::WON:
            return WON - (depth + value->plies);
        case TableResult::LOST:
            return -(WON - (depth + value->plies));
        case TableResult::DRAWN:
            break;
    }
    return 0;
}

std::optional<std::int64_t> Agent::playFromTables(std::int64_t code,
                                                  const std::vector<std::int64_t>& order) {
    if (!tables_->probe(Position::fromCode(code))) return std::nullopt;
    // The highest value of the successors: the quickest win, a draw, or the slowest loss. Of
    // equal draws, the one the evaluation likes best, which leaves the opponent the most room
    // to go wrong; of equal wins or losses, the first in the shuffled order.
    std::int64_t chosen = -1;
    int bestValue = -INFINITE;
    int bestEvaluation = -INFINITE;
    for (const std::int64_t next : order) {
        const Position position = Position::fromCode(next);
        const std::optional<int> exact =
            position.isDownToTwo() ? std::optional<int>(-(WON - 1)) : tableValue(position, 1);
        if (!exact) return std::nullopt;  // a larger table than those finished
        const int value = -*exact;
        const int evaluation = value == 0 ? -weigh(countTerms(position), *weights_) : 0;
        if (value > bestValue || (value == bestValue && evaluation > bestEvaluation)) {
            chosen = next;
            bestValue = value;
            bestEvaluation = evaluation;
        }
    }
    rootValue_ = bestValue;
    depthReached_ = 1;
    return chosen;
}

bool Agent::arrange(const PackedTurn* turns, int count, int hint, int depth, std::uint16_t* order,
                    std::uint32_t* score) {
    // Material's values are whole pieces, so most turns tie: scoring each by killers and
    // history would cost more than the cut-offs it brings.
    if (evaluation_ == Evaluation::MATERIAL) {
        int n = 0;
        if (hint < count) order[n++] = static_cast<std::uint16_t>(hint);
        for (const bool removal : {true, false})
            for (int i = 0; i < count; ++i)
                if ((turns[i].removed >= 0) == removal && i != hint)
                    order[n++] = static_cast<std::uint16_t>(i);
        return true;
    }

    // Scores above any history count: the table's turn, removals, then the killers.
    constexpr std::uint32_t HINT = 0xFFFFFFFF;
    constexpr std::uint32_t REMOVAL = 0xFFFFFFF0;
    constexpr std::uint32_t FIRST_KILLER = 0xFFFFFFE1;
    const std::array<PackedTurn, 2>& killers = killers_[depth];
    for (int i = 0; i < count; ++i) {
        const PackedTurn& t = turns[i];
        score[i] = i == hint                 ? HINT
                   : t.removed >= 0          ? REMOVAL
                   : sameTurn(t, killers[0]) ? FIRST_KILLER
                   : sameTurn(t, killers[1])
                       ? FIRST_KILLER - 1
                       : std::min(history_[t.from + 1][t.to], FIRST_KILLER - 2);
        order[i] = static_cast<std::uint16_t>(i);
    }
    if (hint < count) std::swap(order[0], order[hint]);
    return false;
}

int Agent::takeBest(int i, int count, std::uint16_t* order, const std::uint32_t* score) {
    // Most searches end after a few turns, so the order is found one turn at a time; the
    // first of equal scores comes first, as in the candidate order.
    int best = i;
    for (int j = i + 1; j < count; ++j)
        if (score[order[j]] > score[order[best]]) best = j;
    std::rotate(order + i, order + best, order + best + 1);
    return order[i];
}

void Agent::rememberCutoff(const PackedTurn& turn, int depth, int draft) {
    if (turn.removed >= 0) return;  // removals come early anyway
    std::array<PackedTurn, 2>& killers = killers_[depth];
    if (!sameTurn(killers[0], turn)) {
        killers[1] = killers[0];
        killers[0] = turn;
    }
    std::uint32_t& count = history_[turn.from + 1][turn.to];
    count = std::min<std::uint32_t>(count + static_cast<std::uint32_t>(draft * draft), 1u << 30);
}

State::Move Agent::chooseMove(State state, int strength) {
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

int Agent::getNextMove(State state, int strength) {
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
