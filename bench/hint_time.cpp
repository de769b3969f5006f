// How long the hint takes: the advice of strength 5's search over the self-played games'
// positions (every `every`-th, 5 unless given as the first argument), the mean and the slowest.
// The hint shows within that time of its key, plus at most one redraw tick.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ai/advisor.h"
#include "rules/state.h"
#include "selfplay_games.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const int every = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Tolvane::Advisor advisor;
    double total = 0;
    double slowest = 0;
    int count = 0;
    for (const std::int64_t code : Tolvane::selfplayPositions(every)) {
        Tolvane::State position;
        position.deserialize(code);
        if (Tolvane::State probe = position; probe.isTerminal()) continue;
        const Clock::time_point start = Clock::now();
        if (!advisor.best(position)) return 1;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        total += ms;
        slowest = std::max(slowest, ms);
        ++count;
    }
    std::printf("hint over %d positions: mean %.0f ms, slowest %.0f ms\n", count,
                count > 0 ? total / count : 0.0, slowest);
    return count > 0 ? 0 : 1;
}
