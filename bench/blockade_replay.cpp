// The nine games strength 5 lost by blockade, replayed from their openings: strength 5 plays
// the side that was blocked, the other side plays the game's turns for as long as they are legal
// and then strength 5 with `times` its time (4 unless given). Prints how each game ends, and
// how many times strength 5's side was blocked.
//   build/default/bench/blockade_replay [times] [seed]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ai/agent.h"
#include "ai/endgame_tables.h"
#include "ai/strength.h"
#include "blockade_records.h"
#include "rules/notation.h"
#include "rules/state.h"

using namespace Tolvane;

namespace {

constexpr int DRAWN_AFTER = 300;  // turns, as the ladder counts them

// The game's turn for `state`, if the record has one at `index` and it is legal there.
std::optional<Turn> recordedTurn(const RecordReading& record, std::size_t index,
                                 const State& state) {
    if (index >= record.turns.size()) return std::nullopt;
    return readTurn(writeTurn(record.turns[index]), state).turn;
}

}  // namespace

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const std::uint32_t seed = argc > 2 ? static_cast<std::uint32_t>(std::atoi(argv[2])) : 1;
    StrengthSettings stronger = strengthSettings(MAX_STRENGTH);
    stronger.budget *= times;

    // The tables first, as the game has them by the time a game nears them.
    if (!EndgameTables::shared().build()) return 1;

    int blocked = 0, lost = 0, won = 0, number = 0;
    for (const LostGame& game : LOST_GAMES) {
        ++number;
        const RecordReading record = readRecord(game.record, State());
        Agent five(seed + static_cast<std::uint32_t>(number));
        Agent partner(seed + 1000 + static_cast<std::uint32_t>(number));
        five.setEndgameTables(&EndgameTables::shared());
        partner.setEndgameTables(&EndgameTables::shared());

        // 1. The game's turns for the other side while they apply, then the stronger partner.
        State state;
        std::size_t followed = 0;
        bool following = true;
        int turn = 0;
        for (; turn < DRAWN_AFTER && !state.isTerminal(); ++turn) {
            const bool ours = state.getTurn() == game.side;
            const std::optional<Turn> recorded =
                following ? recordedTurn(record, static_cast<std::size_t>(turn), state)
                          : std::nullopt;
            if (!ours && recorded) {
                state = rules::apply(state, *recorded);
                ++followed;
                continue;
            }
            Agent& mover = ours ? five : partner;
            const std::int64_t chosen =
                mover.choose(state.serialize(), ours ? strengthSettings(MAX_STRENGTH) : stronger);
            State next = state;
            next.deserialize(chosen);
            // The game's line is left once the other side has no legal turn of the record's, or
            // our side plays a turn other than the record's.
            following = ours && recorded &&
                        rules::apply(state, *recorded).getUniqueState() == next.getUniqueState();
            state = next;
        }

        // 2. How it ended.
        const char* ending = "drawn at the turn limit";
        if (state.isTerminal()) {
            const bool oursLost = state.getTurn() == game.side;
            const bool downToTwo = state.isMovingPhase() && state.count(state.getTurn()) <= 2;
            if (oursLost && !downToTwo) ++blocked;
            if (oursLost) ++lost;
            if (!oursLost) ++won;
            ending = oursLost ? (downToTwo ? "lost, down to two" : "LOST BY BLOCKADE") : "won";
        }
        std::printf("game %d (%s): %d of the game's turns followed; after %d turns %s\n", number,
                    std::string(nameOf(game.side)).c_str(), static_cast<int>(followed), turn,
                    ending);
        std::fflush(stdout);
    }
    std::printf(
        "strength 5 against the games' turns, then %d times its time: %d won, %d lost "
        "(%d by blockade), %d drawn\n",
        times, won, lost, blocked, number - won - lost);
    return blocked == 0 ? 0 : 1;
}
