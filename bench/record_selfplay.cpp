// Plays a few games of the computer against itself and prints the position of every computer
// turn, one state code per line, a comment line before each game. Its output is
// bench/selfplay_positions.txt, the positions the search benchmark times:
//   build/default/bench/record_selfplay > bench/selfplay_positions.txt

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "ai/agent.h"
#include "ai/strength.h"
#include "rules/rules.h"
#include "rules/state.h"

namespace {

constexpr int MAX_TURNS_PER_GAME = 120;  // the rules know no draw; a long game is cut here

}  // namespace

int main() {
    const Tolvane::StrengthSettings& settings =
        Tolvane::strengthSettings(Tolvane::DEFAULT_STRENGTH);
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::printf("# game with seed %u\n", seed);
        Tolvane::Agent agent(seed);
        Tolvane::State state;
        for (int turn = 0; turn < MAX_TURNS_PER_GAME && !Tolvane::rules::isOver(state); ++turn) {
            std::printf("%lld\n", static_cast<long long>(state.serialize()));
            // The agent names the position it chose; the rules say which turn leads there.
            const std::optional<Tolvane::Turn> chosen =
                Tolvane::rules::turnTo(state, agent.choose(state.getUniqueState(), settings));
            if (!chosen) return 1;
            state = Tolvane::rules::apply(state, *chosen);
        }
    }
    return 0;
}
