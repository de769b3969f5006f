// Times the computer player on the positions of a few games it played against itself
// (bench/selfplay_positions.txt): the six-turn search over every round, then once at each
// strength; and times leaving a match, or taking back a person's turn, while the computer
// searches at its deepest or waits before showing its turn. Prints its figures; not part of the
// test run.
//   build/default/bench/selfplay_benchmark [positions-file] [rounds] [strengths]
//                                          [--baseline PATH]
// With `strengths`, it times only the strengths (as a build for the browser would under node).
// With --baseline, the engine at PATH (an earlier commit's player, from bench/build-baseline.sh
// REF) is timed beside today's player over the same positions, through its protocol: its
// six-turn search in the same rounds, and each of its strengths; its times are its own, taken
// inside the engine. Neither reads the endgame tables here: the figures are the search's.
// Each round plays every game's positions in order with one new agent per game, as a match
// does; each position keeps its fastest time over the rounds. The strengths are timed in one
// round: those with a budget search as deep as the time they get allows.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/agent.h"
#include "ai/strength.h"
#include "engine_process.h"
#include "match/game.h"
#include "rules/state.h"
#include "selfplay_games.h"
#include "ui/board.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tolvane::Agent;
using Tolvane::EngineProcess;
using Tolvane::State;
using Tolvane::StrengthSettings;

constexpr std::uint32_t SEED = 1;
constexpr int COMPUTER = Tolvane::MAX_STRENGTH;  // the deepest search, for leaving a match

using Game = std::vector<std::int64_t>;  // the positions of one game's computer turns

State stateOf(std::int64_t code) {
    State state;
    state.deserialize(code);
    return state;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One computer turn as timed.
struct Timed {
    double milliseconds = 0;
    int depth = 0;  // of the deepest finished search, 0 for none
    double states = 0;
};

// Plays the turns of one game, one position after another.
using GamePlayer = std::function<Timed(std::int64_t code)>;
// Starts a new game, as a match makes a new agent for each.
using NewGame = std::function<GamePlayer()>;

// Today's player with `settings`, one agent per game.
NewGame today(const StrengthSettings& settings) {
    return [settings] {
        auto agent = std::make_shared<Agent>(SEED);
        return [agent, settings](std::int64_t code) {
            const Clock::time_point start = Clock::now();
            agent->choose(code, settings);
            const double ms = millisecondsSince(start);
            return Timed{ms, agent->depthReached(),
                         static_cast<double>(agent->expandedStates() + agent->evaluatedStates())};
        };
    };
}

// The engine's player at `strength`, a new game of its own per game.
NewGame engineAt(EngineProcess& engine, int strength) {
    return [&engine, strength] {
        engine.newGame(SEED, false);
        return [&engine, strength](std::int64_t code) {
            const EngineProcess::Turn turn = engine.play(code, strength, 1);
            return Timed{turn.milliseconds, turn.depth, static_cast<double>(turn.states)};
        };
    };
}

// Fastest time of each position's turn over the rounds, and the states one search visited.
struct Timings {
    std::vector<double> milliseconds;
    std::vector<double> states;
};

void timeRound(const std::vector<Game>& games, const NewGame& newGame, Timings& timings) {
    std::size_t i = 0;
    for (const Game& game : games) {
        const GamePlayer play = newGame();
        for (const std::int64_t code : game) {
            const Timed timed = play(code);
            timings.milliseconds[i] = std::min(timings.milliseconds[i], timed.milliseconds);
            timings.states[i] = timed.states;
            ++i;
        }
    }
}

struct Summary {
    double total = 0;
    double slowest = 0;
    std::size_t slowestAt = 0;
    double states = 0;
};

Summary summarise(const Timings& timings) {
    Summary summary;
    for (std::size_t i = 0; i < timings.milliseconds.size(); ++i) {
        summary.total += timings.milliseconds[i];
        summary.states += timings.states[i];
        if (timings.milliseconds[i] > summary.slowest) {
            summary.slowest = timings.milliseconds[i];
            summary.slowestAt = i;
        }
    }
    return summary;
}

void printRow(const char* name, const Summary& s, std::size_t turns) {
    // States per millisecond, divided by a thousand: millions per second.
    std::printf("%-10s %10.1f %14.3f %13.2f %10zu %14.2f\n", name, s.total,
                s.total / static_cast<double>(turns), s.slowest, s.slowestAt + 1,
                s.states / s.total / 1000.0);
}

// Leaves a match that starts from `code` after `delay`, and gives how long the destruction
// took. The computer plays the side to move, at the real pace, against a human or itself.
double leaveMatchAfter(std::int64_t code, bool againstHuman, std::chrono::microseconds delay) {
    const State start = stateOf(code);
    const int other = againstHuman ? Tolvane::Game::HUMAN : COMPUTER;
    const bool whiteToMove = start.getTurn() == Tolvane::Side::White;
    auto match = std::make_shared<Tolvane::Game>(whiteToMove ? COMPUTER : other,
                                                 whiteToMove ? other : COMPUTER, start);
    std::this_thread::sleep_for(delay);
    const Clock::time_point leaving = Clock::now();
    match.reset();
    return millisecondsSince(leaving);
}

// Plays the turn from `before` to `after` by clicks, as the person does, in a match whose
// computer plays the other side at the real pace; `delay` after that turn has passed, while the
// computer searches or waits to show its reply, takes it back, and gives how long that took.
double takeBackAfter(std::int64_t before, std::int64_t after, std::chrono::microseconds delay) {
    using Tolvane::MatchView;
    State start = stateOf(before);
    const bool personIsWhite = start.getTurn() == Tolvane::Side::White;
    const int person = Tolvane::Game::HUMAN;
    auto match = std::make_shared<Tolvane::Game>(personIsWhite ? person : COMPUTER,
                                                 personIsWhite ? COMPUTER : person, start);
    const Tolvane::Board board(Tolvane::Global::BOARD_WIDTH, Tolvane::Global::BOARD_HEIGHT);
    const auto waitFor = [&match](auto done) {
        while (!done(match->view()))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    };
    for (const int p : start.getMove(stateOf(after).getUniqueState())) {
        const auto [x, y] = board.windowPosition(p);
        match->mouse(0, 0, x, y);  // a left-button press
        waitFor([p](const MatchView& v) {
            return v.selected == p || v.removedPoint == p || v.turns > 0;
        });
    }
    waitFor([](const MatchView& v) { return v.turns > 0; });
    std::this_thread::sleep_for(delay);
    const Clock::time_point pressed = Clock::now();
    match->takeBack();
    return millisecondsSince(pressed);
}

// The slowest turn of `timings` that has a turn before it in its game: the two positions.
std::pair<std::int64_t, std::int64_t> slowestWithATurnBefore(const std::vector<Game>& games,
                                                             const Timings& timings) {
    std::pair<std::int64_t, std::int64_t> found{};
    double slowest = -1;
    std::size_t i = 0;
    for (const Game& game : games) {
        for (std::size_t j = 0; j < game.size(); ++j, ++i) {
            if (j > 0 && timings.milliseconds[i] > slowest) {
                slowest = timings.milliseconds[i];
                found = {game[j - 1], game[j]};
            }
        }
    }
    return found;
}

// Every position's turn once with `newGame`'s player, at `strength`: the mean and slowest time,
// the mean depth limit of the deepest search that finished, placing and moving apart, and the
// states searched per second.
void timeStrength(const std::vector<Game>& games, int strength, const NewGame& newGame,
                  const char* label) {
    double total = 0;
    double slowest = 0;
    double states = 0;
    double depths[2] = {};
    int turns[2] = {};
    for (const Game& game : games) {
        const GamePlayer play = newGame();
        for (const std::int64_t code : game) {
            const Timed timed = play(code);
            total += timed.milliseconds;
            slowest = std::max(slowest, timed.milliseconds);
            states += timed.states;
            const int phase = stateOf(code).isPlacingPhase() ? 0 : 1;
            depths[phase] += timed.depth;
            ++turns[phase];
        }
    }
    const double count = turns[0] + turns[1];
    std::printf("%-5s%-5d %14.3f %13.2f %12.1f %12.1f %12.2f\n", label, strength, total / count,
                slowest, depths[0] / std::max(turns[0], 1), depths[1] / std::max(turns[1], 1),
                states / total / 1000.0);
}

void printStrengths(const std::vector<Game>& games, EngineProcess* baseline) {
    std::printf("\n%-10s %14s %13s %12s %12s %12s\n", "strength", "ms per turn", "slowest ms",
                "depth place", "depth move", "M states/s");
    for (int strength = Tolvane::MIN_STRENGTH; strength <= Tolvane::MAX_STRENGTH; ++strength)
        timeStrength(games, strength, today(Tolvane::strengthSettings(strength)), "");
    if (baseline != nullptr)
        for (int strength = Tolvane::MIN_STRENGTH; strength <= Tolvane::MAX_STRENGTH; ++strength)
            timeStrength(games, strength, engineAt(*baseline, strength), "base");
    std::printf("(a turn played at random, or the only turn there is, has depth 0%s)\n\n",
                baseline != nullptr ? "; base: the baseline engine" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::optional<std::string> baselinePath;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--baseline" && i + 1 < argc)
            baselinePath = argv[++i];
        else
            args.emplace_back(argv[i]);
    }
    const std::string path = args.size() > 0 ? args[0] : NINEMEN_SELFPLAY_POSITIONS;
    const int rounds = args.size() > 1 ? std::max(1, std::stoi(args[1])) : 3;
    const std::vector<Game> games = Tolvane::readSelfplayGames(path);
    std::size_t turns = 0;
    for (const Game& game : games)
        turns += game.size();
    if (turns == 0) {
        std::fprintf(stderr, "no positions in %s\n", path.c_str());
        return 1;
    }
    std::unique_ptr<EngineProcess> baseline;
    if (baselinePath) baseline = std::make_unique<EngineProcess>(*baselinePath);

    if (args.size() > 2 && args[2] == "strengths") {
        printStrengths(games, baseline.get());
        return 0;
    }

    // The six-turn search, strength 3's, as one search per position.
    const StrengthSettings sixTurns{Agent::DEFAULT_DEPTH, std::chrono::milliseconds{0}, 0};
    const Timings none{std::vector<double>(turns, 1e300), std::vector<double>(turns, 0)};
    Timings exact = none;
    Timings before = none;
    for (int round = 0; round < rounds; ++round) {
        if (baseline) timeRound(games, engineAt(*baseline, Tolvane::DEFAULT_STRENGTH), before);
        timeRound(games, today(sixTurns), exact);
    }
    const Summary after = summarise(exact);

    std::printf("%zu computer turns from %zu games, fastest of %d rounds\n", turns, games.size(),
                rounds);
    if (baseline) std::printf("baseline: %s\n", baseline->path().c_str());
    std::printf("\n%-10s %10s %14s %13s %10s %14s\n", "search", "total ms", "ms per turn",
                "slowest ms", "at turn", "M states/s");
    if (baseline) printRow("baseline", summarise(before), turns);
    printRow("six turns", after, turns);
    if (baseline)
        std::printf("\ntotal time, baseline / today: %.2f\n",
                    summarise(before).total / after.total);

    printStrengths(games, baseline.get());

    // Leaving a match from the position of the slowest turn, at several moments of its search
    // and of the pause that follows it, against the computer (mode X) and against a human.
    std::vector<std::int64_t> codes;
    for (const Game& game : games)
        codes.insert(codes.end(), game.begin(), game.end());
    double worst = 0;
    int trials = 0;
    for (const bool againstHuman : {false, true}) {
        for (const int delay : {0, 100, 300, 1000, 3000, 50000, 200000, 450000}) {
            for (int i = 0; i < 5; ++i, ++trials)
                worst = std::max(worst, leaveMatchAfter(codes[after.slowestAt], againstHuman,
                                                        std::chrono::microseconds(delay)));
        }
    }
    std::printf("leaving a match mid-search or mid-pause (turn %zu, %d trials): slowest %.2f ms\n",
                after.slowestAt + 1, trials, worst);

    // Taking back the person's turn at the same moments of the computer's reply.
    const auto [personsTurn, reply] = slowestWithATurnBefore(games, exact);
    double worstTakeBack = 0;
    int takeBacks = 0;
    for (const int delay : {0, 100, 300, 1000, 3000, 50000, 200000, 450000}) {
        for (int i = 0; i < 5; ++i, ++takeBacks)
            worstTakeBack = std::max(
                worstTakeBack, takeBackAfter(personsTurn, reply, std::chrono::microseconds(delay)));
    }
    std::printf("taking back a turn mid-search or mid-pause (%d trials): slowest %.2f ms\n",
                takeBacks, worstTakeBack);
    return 0;
}
