// Plays a few games of the computer against itself and prints the position of every computer
// turn, one state code per line, a comment line before each game. Its output is
// bench/selfplay_positions.txt, the positions the search benchmark times:
//   build/default/bench/record_selfplay > bench/selfplay_positions.txt

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "ai/agent.h"
#include "ai/strength.h"
#include "rules/state.h"

namespace {

constexpr int MAX_TURNS_PER_GAME = 120;  // the rules know no draw; a long game is cut here

// Plays one click on the state as the match's turn rules do for a computer's move.
void click(Tolvane::State& state, int& selected, int point) {
    using namespace Tolvane::Global;
    if (state.getRemoveOpponent()) {
        state.setBoard(point, EMPTY);
        state.setRemoveOpponent(false);
        state.incTurn();
        return;
    }
    if (state.isMovingPhase()) {
        if (selected == -1) {
            selected = point;
            return;
        }
        state.setBoard(selected, EMPTY);
        selected = -1;
    }
    state.setBoard(point, pieceOf(state.getTurn()));
    if (state.checkMill(point))
        state.setRemoveOpponent(true);
    else
        state.incTurn();
    if (state.isPlacingPhase()) state.incPiecesPlaced();
}

}  // namespace

int main() {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::printf("# game with seed %u\n", seed);
        Tolvane::Agent agent(seed);
        Tolvane::State state;
        for (int turn = 0; turn < MAX_TURNS_PER_GAME && !state.isTerminal(); ++turn) {
            std::printf("%lld\n", static_cast<long long>(state.serialize()));
            const Tolvane::Side side = state.getTurn();
            int selected = -1;
            while (state.getTurn() == side)
                click(state, selected, agent.getNextMove(state, Tolvane::DEFAULT_STRENGTH));
        }
    }
    return 0;
}
