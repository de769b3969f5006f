// Nine games that strength 5 lost by blockade (no legal step with four to six pieces left),
// against a stronger engine at about a quarter of a second a turn: for each, the last of the
// losing side's turns at which a search of `depth` turns (counting pieces, exact within its
// depth) did not yet prove the loss; whether strength 5, and the game, played there a turn
// that a search one turn deeper from the opponent's side does not prove lost (as it proves the
// game's next turns lost); and whether the position had such a turn at all. A measure of how
// far ahead strength 5 sees a blockade coming.
//   build/default/bench/blockade_games [depth]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/strength.h"
#include "blockade_records.h"
#include "rules/notation.h"
#include "rules/state.h"

using namespace Tolvane;

namespace {

// The value of `code` for its side to move by a search of `depth` turns counting pieces; a
// side without a turn has lost at once.
int searchedValue(std::int64_t code, int depth) {
    State state;
    state.deserialize(code);
    if (state.isTerminal()) return -Agent::WON;
    Agent agent(1);
    agent.minimax(code, depth);
    return agent.rootValue();
}

// Whether the side to move of `code` has lost, or won, by force within `depth` turns.
bool provenLost(std::int64_t code, int depth) {
    return searchedValue(code, depth) <= -Agent::DECIDED;
}
bool provenWon(std::int64_t code, int depth) {
    return searchedValue(code, depth) >= Agent::DECIDED;
}

}  // namespace

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : 8;
    int avoided = 0;
    int escapes = 0;
    int games = 0;
    std::printf("a loss is proven by a search of %d turns, counting pieces\n", depth);
    for (const LostGame& game : LOST_GAMES) {
        const RecordReading reading = readRecord(game.record, State());
        if (!reading.error.empty()) {
            std::printf("game %d: %s\n", games + 1, reading.error.c_str());
            return 1;
        }
        // 1. The positions before each turn, and the last of the blocked side's turns from
        // which the search does not prove the loss.
        std::vector<State> positions{State()};
        for (const Turn& turn : reading.turns)
            positions.push_back(rules::apply(positions.back(), turn));
        int lastChance = -1;
        for (int i = static_cast<int>(reading.turns.size()) - 1; i >= 0 && lastChance < 0; --i) {
            const State& position = positions[static_cast<std::size_t>(i)];
            if (position.getTurn() == game.side && !provenLost(position.serialize(), depth))
                lastChance = i;
        }
        ++games;
        if (lastChance < 0) {
            std::printf("game %d: proven lost from the start\n", games);
            continue;
        }

        // 2. Strength 5's turn there, and the game's, each judged one turn deeper from the
        // opponent's side: as deep as the loss of the game's next turns was proven.
        const State& start = positions[static_cast<std::size_t>(lastChance)];
        Agent five(static_cast<std::uint32_t>(games));
        const std::int64_t chosen = five.choose(start.serialize(), strengthSettings(5));
        const std::int64_t played =
            positions[static_cast<std::size_t>(lastChance) + 1].getUniqueState();
        const bool fiveLoses = provenWon(chosen, depth + 1);
        if (!fiveLoses) ++avoided;
        State from = start;
        const Turn fiveTurn = turnOfClicks(from.getMove(chosen), start.isPlacingPhase());
        std::printf(
            "game %d: last chance at turn %d of %zu (%s to move): strength 5 plays %s, "
            "%s; the game %s, %s\n",
            games, lastChance + 1, reading.turns.size(), std::string(nameOf(game.side)).c_str(),
            writeTurn(fiveTurn).c_str(), fiveLoses ? "proven lost" : "not proven lost",
            writeTurn(reading.turns[static_cast<std::size_t>(lastChance)]).c_str(),
            provenWon(played, depth + 1) ? "proven lost" : "not proven lost");
        // Whether some turn there escapes a loss as near: the position not lost within two
        // turns more.
        const bool escapable = !provenLost(start.serialize(), depth + 2);
        if (escapable) ++escapes;
        std::printf("  %s\n", escapable ? "some turn there is not proven lost"
                                        : "every turn there is proven lost as near");
        std::fflush(stdout);
    }
    std::printf(
        "strength 5 avoids the proven loss at the last chance in %d of %d games; some "
        "turn avoids it in %d\n",
        avoided, games, escapes);
}
