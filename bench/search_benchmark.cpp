// Cost of one full computer turn in fixed positions from each stage of a game. Every iteration
// searches with a new agent and the same seed, so each does the same work; the counters give
// the states expanded and scored at the depth limit per search.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "ai/agent.h"
#include "ai/strength.h"
#include "rules/global.h"
#include "rules/state.h"

namespace {

using Tolvane::Agent;
using Tolvane::State;
using Tolvane::Global::BLACK;
using Tolvane::Global::WHITE;

constexpr std::uint32_t SEED = 1;

// A position between turns; 18 placements or more is the moving phase.
State position(std::initializer_list<int> white, std::initializer_list<int> black, int turn,
               int placed) {
    State state;
    for (int p : white)
        state.setBoard(p, WHITE);
    for (int p : black)
        state.setBoard(p, BLACK);
    if (turn == BLACK) state.incTurn();
    for (int i = 0; i < placed; ++i)
        state.incPiecesPlaced();
    State decoded;  // as the search sees it, piece counts included
    decoded.deserialize(state.serialize());
    return decoded;
}

void search(benchmark::State& bench, const State& root) {
    double expanded = 0;
    double evaluated = 0;
    for (auto _ : bench) {
        Agent agent(SEED);
        benchmark::DoNotOptimize(agent.getNextMove(root, Tolvane::DEFAULT_STRENGTH));
        expanded += static_cast<double>(agent.expandedStates());
        evaluated += static_cast<double>(agent.evaluatedStates());
    }
    bench.counters["expanded"] = benchmark::Counter(expanded, benchmark::Counter::kAvgIterations);
    bench.counters["evaluated"] = benchmark::Counter(evaluated, benchmark::Counter::kAvgIterations);
}

// Placing: nothing on the board yet.
BENCHMARK_CAPTURE(search, placing_empty_board, position({}, {}, WHITE, 0))
    ->Unit(benchmark::kMillisecond);
// Placing: two pieces each, White to place.
BENCHMARK_CAPTURE(search, placing_few_pieces, position({0, 4}, {9, 13}, WHITE, 4))
    ->Unit(benchmark::kMillisecond);
// Placing: sixteen pieces down, two placements left.
BENCHMARK_CAPTURE(search, placing_crowded,
                  position({0, 1, 9, 10, 12, 13, 19, 20}, {3, 4, 5, 6, 7, 8, 21, 22}, WHITE, 16))
    ->Unit(benchmark::kMillisecond);
// Moving: eight pieces each.
BENCHMARK_CAPTURE(search, moving,
                  position({0, 1, 9, 12, 13, 19, 20, 23}, {3, 5, 6, 7, 8, 16, 21, 22}, WHITE, 18))
    ->Unit(benchmark::kMillisecond);
// Flying: White down to three pieces against five.
BENCHMARK_CAPTURE(search, flying, position({0, 12, 19}, {3, 5, 8, 16, 21}, WHITE, 18))
    ->Unit(benchmark::kMillisecond);
// Flying: three pieces each, both sides fly.
BENCHMARK_CAPTURE(search, flying_both_sides, position({0, 12, 19}, {3, 5, 16}, WHITE, 18))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
