// How often a longer search agrees with the judge's "?": over the self-played games' positions
// (every `every`-th, 8 unless given), every legal turn is judged as the game judges a person's
// turn; each turn marked "?" is searched again with `extra` times the judge's time (4 unless
// given), the best turn and the one played to the depth that time reaches, and counts as
// confirmed when it is still at least a piece worse than the best there. Each turn a piece
// worse at the judge's depth is printed with its loss there and in the longer search, and
// whether the judge marks it (it also asks for the piece one turn shallower).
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
#include "ai/strength.h"
#include "rules/notation.h"
#include "rules/state.h"
#include "selfplay_games.h"

int main(int argc, char** argv) {
    using Tolvane::Advisor;
    using Clock = std::chrono::steady_clock;
    const int every = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int extra = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const Clock::time_point start = Clock::now();

    // The tables first, as the game has them by the time a game nears them.
    Tolvane::EndgameTables tables;
    if (!tables.build()) return 1;
    Advisor judge(0, &tables);
    Tolvane::Agent longer(5);
    longer.setEndgameTables(&tables);
    Tolvane::StrengthSettings patient = Advisor::hintSettings();
    patient.budget *= extra;
    int positions = 0, judged = 0, blunders = 0;
    // The turns a piece worse at the judge's depth alone, and those the judge marks "?" (also a
    // piece worse one turn shallower): how many of each, and how many a longer search confirms.
    int oneDepth = 0, oneDepthHeld = 0, marked = 0, markedHeld = 0;
    for (const std::int64_t code : Tolvane::selfplayPositions(every)) {
        Tolvane::State position;
        position.deserialize(code);
        if (Tolvane::State probe = position; probe.isTerminal()) continue;

        // 1. The judge's view: the best turn at strength 5's budget, each turn at its depth.
        const std::optional<Advisor::Advice> best = judge.best(position);
        if (!best) return 1;
        // The longer search's best value and depth, once a turn needs them.
        std::optional<int> deepValue;
        int deepDepth = 0;
        std::optional<Advisor> deeper;
        for (const std::string& text : Tolvane::writtenSuccessorTurns(position)) {
            const Tolvane::Turn turn = *Tolvane::readTurn(text, position).turn;
            const std::optional<int> played = judge.valueOf(position, turn, best->depth);
            if (!played) return 1;
            ++judged;
            // A "??" is the one depth's; the judge's "?" is among the one depth's.
            const Advisor::Mark oneDepthMark = Advisor::markOf(best->value, *played);
            if (oneDepthMark == Advisor::Mark::BLUNDER) ++blunders;
            if (oneDepthMark != Advisor::Mark::DUBIOUS) continue;
            const std::optional<Advisor::Mark> mark = judge.judge(position, turn, *best);
            if (!mark) return 1;

            // 2. The best turn with `extra` times the budget, and this one to the depth that
            // reaches.
            if (!deepValue) {
                if (longer.choose(position.serialize(), patient) == -1) return 1;
                deepValue = longer.rootValue();
                deepDepth = longer.depthReached();
                deeper.emplace(deepDepth, &tables);
            }
            const std::optional<int> deepPlayed = deeper->valueOf(position, turn, deepDepth);
            if (!deepPlayed) return 1;
            const bool held = Advisor::markOf(*deepValue, *deepPlayed) != Advisor::Mark::NONE;
            const bool kept = *mark == Advisor::Mark::DUBIOUS;
            ++oneDepth;
            oneDepthHeld += held;
            marked += kept;
            markedHeld += kept && held;
            std::printf("  %s: %d worse at depth %d, %d at depth %d: %s, %s\n", text.c_str(),
                        best->value - *played, best->depth, *deepValue - *deepPlayed, deepDepth,
                        kept ? "marked ?" : "unmarked",
                        held ? "a piece worse there" : "less there");
        }
        ++positions;
        std::printf("position %d (depth %d): %d of %d marks confirmed so far\n", positions,
                    best->depth, markedHeld, marked);
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto percent = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0; };
    std::printf("%d positions, %d turns judged, %d marked ?? (%.0f s); with %d times the time\n",
                positions, judged, blunders, seconds, extra);
    std::printf("  a piece worse at the judge's depth: %d, of which %d (%.1f %%) still are\n",
                oneDepth, oneDepthHeld, percent(oneDepthHeld, oneDepth));
    std::printf("  marked ? by the judge: %d, of which %d (%.1f %%) still are\n", marked,
                markedHeld, percent(markedHeld, marked));
    return 0;
}
