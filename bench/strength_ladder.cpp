// Plays games between the computer's strengths with the match's own turn rules and no pauses,
// and prints how each stronger side scored and how long each strength took per turn. Not part
// of the test run; the full ladder takes many minutes.
//   build/default/bench/strength_ladder [games per pair] [stronger:weaker ...]
// Without pairs it plays each strength against the one below it, and 5 against 3. Colours
// alternate from game to game, and each game has an agent of its own seed, shared by both
// sides as in a match. A game that reaches 300 turns counts as a draw here; the match itself
// knows no draw.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "ai/strength.h"
#include "match/game.h"
#include "rules/global.h"
#include "rules/state.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tolvane::Agent;
using Tolvane::Game;
using Tolvane::MAX_STRENGTH;
using Tolvane::MIN_STRENGTH;
using Tolvane::State;
using Tolvane::Global::EMPTY;
using Tolvane::Global::WHITE;

constexpr int DRAWN_AFTER = 300;  // turns
constexpr auto POLL = std::chrono::milliseconds(1);

struct Pair {
    int stronger;
    int weaker;
};

// The turns timed at one strength: from the end of the turn before to the end of this one, as
// polled, so within a millisecond or so.
struct TurnTimes {
    int turns = 0;
    double total = 0;
    double slowest = 0;

    void add(double ms) {
        ++turns;
        total += ms;
        slowest = std::max(slowest, ms);
    }
};

struct Score {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    double percent() const {
        const int games = wins + draws + losses;
        return games == 0 ? 0 : 100.0 * (wins + 0.5 * draws) / games;
    }
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Plays one game and gives its winner's colour, EMPTY for a draw; adds the time of each turn
// to the strength that played it.
int playGame(int white, int black, std::uint32_t seed,
             std::array<TurnTimes, MAX_STRENGTH + 1>& times) {
    auto agent = std::make_shared<Agent>(seed);
    auto game = std::make_shared<Game>(white, black, State(), Game::NO_PAUSE, agent);
    Clock::time_point turnStart = Clock::now();
    int turns = 0;
    for (;;) {
        std::this_thread::sleep_for(POLL);
        const Tolvane::MatchView view = game->view();
        // Each turn counts for the side that played it; turns seen in one poll share its time.
        const Clock::time_point now = Clock::now();
        for (; turns < view.turns; ++turns) {
            const int strength = turns % 2 == 0 ? white : black;
            times[static_cast<std::size_t>(strength)].add(millisecondsBetween(turnStart, now));
            turnStart = now;
        }
        if (view.winner != EMPTY) return view.winner;
        if (view.turns >= DRAWN_AFTER) return EMPTY;
    }
}

std::vector<Pair> pairsFrom(int argc, char** argv) {
    std::vector<Pair> pairs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t colon = arg.find(':');
        if (colon == std::string::npos) continue;
        pairs.push_back({std::stoi(arg.substr(0, colon)), std::stoi(arg.substr(colon + 1))});
    }
    if (pairs.empty()) pairs = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {5, 3}};
    return pairs;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::stoi(argv[1])) : 40;
    const std::vector<Pair> pairs = pairsFrom(argc, argv);
    std::array<TurnTimes, MAX_STRENGTH + 1> times{};

    std::printf("%d games per pair, colours alternating, a draw after %d turns\n\n", games,
                DRAWN_AFTER);
    std::printf("%-10s %6s %6s %6s %8s\n", "pair", "wins", "draws", "losses", "score");
    std::uint32_t seed = 1;
    for (const Pair& pair : pairs) {
        Score score;
        for (int game = 0; game < games; ++game, ++seed) {
            // The stronger side plays White in even games, Black in odd ones.
            const bool strongerWhite = game % 2 == 0;
            const int white = strongerWhite ? pair.stronger : pair.weaker;
            const int black = strongerWhite ? pair.weaker : pair.stronger;
            const int winner = playGame(white, black, seed, times);
            if (winner == EMPTY)
                ++score.draws;
            else if ((winner == WHITE) == strongerWhite)
                ++score.wins;
            else
                ++score.losses;
        }
        std::printf("%d v %d %8d %6d %6d %7.1f%%\n", pair.stronger, pair.weaker, score.wins,
                    score.draws, score.losses, score.percent());
        std::fflush(stdout);
    }

    std::printf("\n%-10s %8s %10s %12s\n", "strength", "turns", "mean ms", "slowest ms");
    for (int strength = MIN_STRENGTH; strength <= MAX_STRENGTH; ++strength) {
        const TurnTimes& t = times[static_cast<std::size_t>(strength)];
        if (t.turns == 0) continue;
        std::printf("%-10d %8d %10.2f %12.1f\n", strength, t.turns, t.total / t.turns, t.slowest);
    }
    return 0;
}
