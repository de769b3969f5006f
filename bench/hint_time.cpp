// How long the hint takes: the advice of strength 5's search over the self-played games'
// positions (every `every`-th, 5 unless given as the first argument), the mean and the slowest.
// The hint shows within that time of its key, plus at most one redraw tick.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ai/advisor.h"
#include "rules/state.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const int every = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::ifstream file(NINEMEN_SELFPLAY_POSITIONS);
    Tolvane::Advisor advisor;
    double total = 0;
    double slowest = 0;
    int count = 0;
    int line = 0;
    for (std::string text; std::getline(file, text);) {
        if (text.empty() || text[0] == '#' || line++ % every != 0) continue;
        Tolvane::State position;
        position.deserialize(std::stoll(text));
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
