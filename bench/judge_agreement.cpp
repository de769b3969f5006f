// How often a deeper search agrees with the judge's "?": over the self-played games' positions
// (every `every`-th, 8 unless given), every legal turn is judged as the game judges a person's
// turn; each turn marked "?" is searched again `extra` turns deeper (4 unless given), both the
// best turn and the one played, and counts as confirmed when it is still at least a piece worse
// than the best there.
//   build/default/bench/judge_agreement [every] [extra]
// Prints each position's count as it goes, then the share confirmed.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ai/advisor.h"
#include "ai/endgame_tables.h"
#include "rules/notation.h"
#include "rules/state.h"
#include "selfplay_games.h"

int main(int argc, char** argv) {
    using Tolvane::Advisor;
    using Clock = std::chrono::steady_clock;
    const int every = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int extra = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const Clock::time_point start = Clock::now();

    Tolvane::EndgameTables tables;
    Advisor judge(0, &tables);
    int positions = 0, judged = 0, marked = 0, confirmed = 0, blunders = 0;
    for (const std::int64_t code : Tolvane::selfplayPositions(every)) {
        Tolvane::State position;
        position.deserialize(code);
        if (Tolvane::State probe = position; probe.isTerminal()) continue;

        // 1. The judge's view: the best turn at strength 5's budget, each turn at its depth.
        const std::optional<Advisor::Advice> best = judge.best(position);
        if (!best) return 1;
        Advisor deeper(std::min(best->depth + extra, Tolvane::Agent::MAX_DEPTH), &tables);
        std::optional<Advisor::Advice> deepBest;
        int here = 0;
        for (const std::string& text : Tolvane::legalTurns(position)) {
            const Tolvane::NotatedTurn turn = *Tolvane::readTurn(text, position).turn;
            const std::optional<int> played = judge.valueOf(position, turn, best->depth);
            if (!played) return 1;
            ++judged;
            const Advisor::Mark mark = Advisor::markOf(best->value, *played);
            if (mark == Advisor::Mark::BLUNDER) ++blunders;
            if (mark != Advisor::Mark::DUBIOUS) continue;

            // 2. The same turn, and the best, searched deeper.
            ++marked;
            ++here;
            if (!deepBest) deepBest = deeper.best(position);
            const std::optional<int> deepPlayed = deeper.valueOf(position, turn, deepBest->depth);
            if (!deepBest || !deepPlayed) return 1;
            if (Advisor::markOf(deepBest->value, *deepPlayed) != Advisor::Mark::NONE) ++confirmed;
        }
        ++positions;
        std::printf("position %d (depth %d): %d marked ?, %d of %d confirmed so far\n", positions,
                    best->depth, here, confirmed, marked);
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "%d positions, %d turns judged: %d marked ??, %d marked ?, of which %d (%.1f %%) are "
        "still at least a piece worse %d turns deeper (%.0f s)\n",
        positions, judged, blunders, marked, confirmed,
        marked > 0 ? 100.0 * confirmed / marked : 100.0, extra, seconds);
    return 0;
}
