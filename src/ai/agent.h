#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "ai/endgame_tables.h"
#include "ai/evaluation_weights.h"
#include "ai/position.h"
#include "ai/strength.h"
#include "ai/transposition_table.h"
#include "rules/state.h"

namespace Tolvane {

// The computer player: an exact minimax search to a depth limit, with alpha-beta pruning and a
// table of searched positions merged by the board's symmetries, at the strength each call asks
// for (strength.h), handing out the chosen move one click at a time. One thread at a time uses
// it; stop() may come from another.
//
// Values are seen from the side to move at the root. A side that has lost below the root (two
// pieces left while moving, or no turn) is worth WON less the depth it lost at, so that a
// quicker win and a slower loss are preferred; at the depth limit a position is worth its
// evaluation (the strength's: material, or the whole board of evaluation.h), a side down to two
// pieces there counting as a loss at that depth, and with the whole board also a side to move
// that has no step; the whole board also searches a position with a side hemmed in a turn
// deeper (HEMMED_TURNS), a loss or a leaf below the limit counting its own depth. At the
// strengths that read the endgame tables, a position in a finished table is worth its exact
// value at any depth, its distance counted on from that depth, and a root in one is played from
// the tables: the quickest win, the slowest loss, or a draw held.
class Agent {
public:
    static constexpr int DEFAULT_DEPTH = strengthSettings(DEFAULT_STRENGTH).depth;
    static constexpr int MAX_DEPTH = 30;
    // With the whole board, a position of the moving stage below the root is searched one turn
    // deeper than the limit says when its side to move has HEMMED_TURNS turns or fewer, or its
    // other side (stepping, not flying) that many steps or fewer, up to MAX_EXTENSIONS turns
    // more on one line: a blockade is seen that many turns sooner.
    static constexpr int HEMMED_TURNS = 3;
    static constexpr int MAX_EXTENSIONS = 4;
    // Turns below the root a search may reach.
    static constexpr int MAX_PLY = MAX_DEPTH + MAX_EXTENSIONS;
    // A game decided at the root; far above any evaluation, however deep the loss.
    static constexpr int WON = 10'000;
    // Values from here outwards are decided games: found within the search, or in the endgame
    // tables as far beyond its depth limit as their longest distance.
    static constexpr int DECIDED = WON - MAX_PLY - EndgameTable::MAX_PLIES;
    // What one piece is worth in a value of the whole-board evaluation (strengths 4 and 5, the
    // hint and the judge): a turn that costs this much costs a piece. Material counts 1.
    static constexpr int PIECE_VALUE = Tolvane::PIECE_VALUE;
    // The table of searched positions holds 2^bits buckets of four entries, 64 bytes a bucket.
    // The default, 2 MB, holds far more positions than a six-turn search stores, and deepening
    // within strength 5's budget reaches as deep as with twice as much; larger tables cost more
    // to allocate and to touch than they save, and their allocation, unlike the search, cannot
    // be stopped. With fewer bits, entries displace each other sooner.
    static constexpr int DEFAULT_TABLE_BUCKET_BITS = 15;
    static constexpr int MAX_TABLE_BUCKET_BITS = 24;  // 1 GB

    // Seeds the random order of equal choices with the current time in whole seconds.
    Agent();
    // Seeds it with `seed`, so that a choice can be repeated.
    explicit Agent(std::uint32_t seed) : Agent(seed, 0) {}
    // For tests: with `fixedDepth` 1 to MAX_DEPTH, every turn that getNextMove and chooseMove
    // play is one search to that depth, whatever the strength; 0 plays the strengths.
    // `tableBucketBits` is 0 (one bucket) to MAX_TABLE_BUCKET_BITS. The size of the table
    // changes how much the search does, never what a search of fixed depth chooses.
    Agent(std::uint32_t seed, int fixedDepth, int tableBucketBits = DEFAULT_TABLE_BUCKET_BITS);

    // The next point to click for the side to move of `state` (a copy of the match's state),
    // played at strength `strength` (the side's player setting; outside 1 to 5 it is clamped).
    // Searches at the start of a turn; later calls of the same turn hand out the rest of the
    // move. Returns -1 once stopped. Throws std::domain_error when the chosen successor yields
    // no move.
    int getNextMove(State state, int strength);

    // The whole next turn for the side to move of `state` at `strength` (clamped to 1 to 5),
    // as the points to click in order (one to three), from a new search; empty once stopped.
    // Throws std::domain_error when the chosen successor yields no move. Clicks that
    // getNextMove had left to hand out are dropped.
    State::Move chooseMove(State state, int strength = DEFAULT_STRENGTH);

    // The canonical code of the successor chosen for the side to move of `code` with
    // `settings`; `code` itself when it has none, -1 when the search was stopped. Shuffles the
    // successors with exactly n - 1 draws for n of them; a share of random turns costs one more
    // draw, and takes the first of them. Otherwise takes the first of the highest value; when
    // deepening, each search tries the turn the one before chose first, and a search halted by
    // the budget chooses a later turn that it valued higher before the halt.
    std::int64_t choose(std::int64_t code, const StrengthSettings& settings);
    // The same for one search to `depth` (1 to MAX_DEPTH), with no random turns.
    std::int64_t minimax(std::int64_t code, int depth = DEFAULT_DEPTH) {
        return choose(code, {depth, std::chrono::milliseconds{0}, 0});
    }

    // Ends a running search and every later one at once: the match calls it when it is left.
    void stop() { stopped_.store(true, std::memory_order_relaxed); }
    // Lets searches run again after stop(). Only while no search runs: the match calls it
    // after joining its workers, to play on from a position taken back.
    void resume() { stopped_.store(false, std::memory_order_relaxed); }
    // Whether stop() has been called: from then on every search returns at once, and
    // getNextMove and minimax give -1. Any thread may ask, also while a search runs.
    bool isStopped() const { return stopped_.load(std::memory_order_relaxed); }

    // For tests: once a turn's searches have expanded `states` states (the count
    // expandedStates gives), calls `hook` on the searching thread, so that a test can stop the
    // search at a state of its choosing; the search tests the stop at every state above the
    // last two depths and after every turn it tries. Applies to every later turn; 0 for none.
    // Not while a search runs.
    void setExpansionHook(std::uint64_t states, std::function<void()> hook) {
        hookAt_ = states;
        hook_ = std::move(hook);
    }

    // For tests, from the expansion hook: the running turn's budget ends now, as if its time had
    // passed. A turn without a budget searches on.
    void expireBudget() { outOfTime_ = timed_; }

    // For the tuning of the evaluation: the whole-board evaluation weighs its terms with
    // `weights` instead of the strength's. Not while a search runs.
    void setEvaluationWeights(const EvaluationWeights& weights) { tunedWeights_ = weights; }

    // The tables read at the strengths that read them, none (nullptr) unless set; the match
    // gives the program's shared ones. Not while a search runs.
    void setEndgameTables(EndgameTables* tables) { tables_ = tables; }

    // Side to move at the root of the last turn searched.
    Side player() const { return player_; }
    // The depth limit of the deepest search of the last turn that finished, and the root's
    // value it found; 0 for both when no search finished (no successor, a random turn, a stop).
    // Where a search halted by the budget chose the turn, its limit and the chosen turn's value
    // there: no more than the root's.
    int depthReached() const { return depthReached_; }
    int rootValue() const { return rootValue_; }
    // States whose turns the last turn's searches walked, and states they scored at the depth
    // limit. Another thread may read them while a search runs.
    std::uint64_t expandedStates() const { return expanded_.load(std::memory_order_relaxed); }
    std::uint64_t evaluatedStates() const { return evaluated_.load(std::memory_order_relaxed); }

private:
    using Clock = std::chrono::steady_clock;

    int randomIndex(int n);
    // Only the searching thread writes the counters, so a plain load and store will do. Gives
    // the new count.
    static std::uint64_t countOne(std::atomic<std::uint64_t>& counter) {
        const std::uint64_t count = counter.load(std::memory_order_relaxed) + 1;
        counter.store(count, std::memory_order_relaxed);
        return count;
    }
    void countExpanded() {
        const std::uint64_t count = countOne(expanded_);
        if (count == hookAt_) [[unlikely]]
            hook_();
        if (timed_ && count % CLOCK_EVERY == 0) [[unlikely]]
            outOfTime_ = Clock::now() >= deadline_;
    }
    // Whether the search must end now: stopped, or past its budget.
    bool halted() const { return outOfTime_ || isStopped(); }

    // Searches one turn deeper after another, up to `maxDepth`, until the deadline; the choice
    // of the deepest search that finished (or of the halted one after it, where that proved a
    // better turn), or -1 when none did.
    std::int64_t deepen(std::vector<std::int64_t>& order, int maxDepth);
    // One search of the root's successors in `order` to `limit`: the first of the highest
    // value, or -1 when halted. With `partial`, a search halted after it valued a later
    // successor above the first gives the best it valued.
    std::int64_t searchRoot(const std::vector<std::int64_t>& order, int limit,
                            bool partial = false);
    // Value of `position`, `depth` turns below the root with `draft` turns left to search,
    // seen from its side to move.
    int valueOf(const Position& position, int depth, int draft, int alpha, int beta);
    // The same for a canonical image with its code, with two turns or more left.
    int search(const Position& position, std::int64_t code, int depth, int draft, int alpha,
               int beta);
    // The same one turn above the depth limit, from the kinds of turn alone.
    int valueAboveLimit(const Position& position, int depth);
    // The same one turn above the depth limit with the whole board: the best of the turns'
    // evaluations (or their searches, for a side hemmed in), or the first at or above `beta`.
    int valueOfLeaves(const Position& position, int depth, int alpha, int beta);
    // The same at the depth limit: the evaluation.
    int valueAtLimit(const Position& position, int depth);
    // How many more turns a line `depth` turns deep with `draft` left may still be extended by.
    int extensionsLeft(int depth, int draft) const {
        return MAX_EXTENSIONS - (depth + draft - limit_);
    }
    // Whether `position`, whose side to move has `count` turns, is searched a turn deeper.
    bool extends(const Position& position, int count, int depth, int draft) const;
    // The exact value of `position`, `depth` turns below the root, from a finished table.
    std::optional<int> tableValue(const Position& position, int depth) const;
    // The successor to play from a root in a finished table, with rootValue_ its exact value;
    // empty when the root, or a successor, has no finished table.
    std::optional<std::int64_t> playFromTables(std::int64_t code,
                                               const std::vector<std::int64_t>& order);
    // The order to try `turns` in: the remembered best first, then the turns that remove a
    // piece. Material then takes the rest as they come, into `order` at once, and gives true;
    // the whole board scores them, this depth's killers then the rest by their history, into
    // `score` for takeBest, and gives false.
    bool arrange(const PackedTurn* turns, int count, int hint, int depth, std::uint16_t* order,
                 std::uint32_t* score);
    // Brings the best scored of order[i..count) to order[i], and returns it.
    static int takeBest(int i, int count, std::uint16_t* order, const std::uint32_t* score);
    // A turn that cut the search off at `depth`: tried early at that depth from then on.
    void rememberCutoff(const PackedTurn& turn, int depth, int draft);

    // The states expanded between two looks at the clock: some tens of microseconds.
    static constexpr std::uint64_t CLOCK_EVERY = 1024;

    std::unique_ptr<TranspositionTable> table_;  // made at the first search
    int tableBucketBits_;
    int fixedDepth_;  // 0 for none
    // One list of turns and one order per depth, so that the search allocates nothing.
    std::array<std::array<PackedTurn, MAX_TURNS>, MAX_PLY> turns_{};
    std::array<std::array<std::uint16_t, MAX_TURNS>, MAX_PLY> order_{};
    std::array<std::array<std::uint32_t, MAX_TURNS>, MAX_PLY> score_{};
    std::deque<int> moves_;
    int limit_ = DEFAULT_DEPTH;                               // of the search running
    Evaluation evaluation_ = Evaluation::MATERIAL;            // of the search running
    std::optional<EvaluationWeights> tunedWeights_;           // set for the tuning only
    const EvaluationWeights* weights_ = &EVALUATION_WEIGHTS;  // of the search running
    EndgameTables* tables_ = nullptr;
    bool useTables_ = false;     // in the search running
    bool extendHemmed_ = false;  // in the search running
    // Per depth, the last two turns that cut the search off there; per step (from + 1, to),
    // how much cutting off it has done in this turn's searches. Ordering only: never a value.
    std::array<std::array<PackedTurn, 2>, MAX_PLY> killers_{};
    std::array<std::array<std::uint32_t, POINT_COUNT>, POINT_COUNT + 1> history_{};
    std::mt19937 rng_;
    Side player_ = Side::White;
    int depthReached_ = 0;
    int rootValue_ = 0;
    bool timed_ = false;
    bool outOfTime_ = false;
    Clock::time_point deadline_{};
    std::atomic<bool> stopped_{false};
    std::atomic<std::uint64_t> expanded_{0};
    std::atomic<std::uint64_t> evaluated_{0};
    std::uint64_t hookAt_ = 0;
    std::function<void()> hook_;
};

}  // namespace Tolvane
