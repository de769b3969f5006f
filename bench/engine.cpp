// The computer player of this commit as a program of its own, for the benchmarks to play a later
// commit against (bench/build-baseline.sh builds it from any commit since the strengths came
// in). It reads one command a line on stdin and answers each with one line on stdout:
//
//   new <seed> [notables]              -> ready
//       A new game: a new agent, seeded with <seed>, plays its turns; its table of searched
//       positions lives until the next `new`, as a match keeps one agent per game. It reads
//       the endgame tables at the strengths that read them, as the game does, unless
//       `notables` (a benchmark that times the search alone).
//   go <code> <strength> <factor>      -> turn <next code> <depth> <ms> <states>
//       The computer's turn for the position whose State::serialize code is <code>, at
//       <strength> (1 to 5) with <factor> times that strength's time budget (1 plays it as
//       the game does; a strength without a budget ignores it). <next code> is the successor
//       chosen, as State::getAllNextState gives it; <depth> the depth limit of the deepest
//       search that finished (0 for a turn at random or the only one); <ms> the time of the
//       turn inside the engine; <states> the states it expanded and scored.
//   quit, or the end of input          -> ends
//
// A line it cannot read is answered "error <what>", and the engine reads on. The endgame
// tables, at the commits that have them, are made before the first turn at a strength that
// reads them, outside its time: games played back to back leave no pause to make them in, as
// the strength ladder makes its own.
//
// It uses only what every commit since then offers: State's codes, Agent::choose with a
// strength's settings, and its depth and counters.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "ai/agent.h"
#include "ai/strength.h"
#include "rules/state.h"

#if __has_include("ai/endgame_tables.h")
#include "ai/endgame_tables.h"
#define NINEMEN_ENGINE_TABLES 1
#endif

namespace {

using Tolvane::Agent;

// Whether `settings` read the endgame tables; at a commit whose settings do not say, they may.
template <class Settings>
bool readsTables(const Settings& settings) {
    if constexpr (requires { settings.endgameTables; })
        return settings.endgameTables;
    else
        return true;
}

// The settings of `strength` with `factor` times its budget; a budget stays at least 1 ms.
Tolvane::StrengthSettings settingsOf(int strength, double factor) {
    Tolvane::StrengthSettings settings = Tolvane::strengthSettings(strength);
    if (settings.budget.count() > 0)
        settings.budget = std::chrono::milliseconds(
            std::max<long>(1, std::lround(factor * static_cast<double>(settings.budget.count()))));
    return settings;
}

class Engine {
public:
    void newGame(std::uint32_t seed, bool tables) {
        agent_ = std::make_unique<Agent>(seed);
        tables_ = tables;
#ifdef NINEMEN_ENGINE_TABLES
        if (tables) agent_->setEndgameTables(&Tolvane::EndgameTables::shared());
#endif
    }

    std::string play(std::int64_t code, int strength, double factor) {
        if (!agent_) newGame(1, true);
        const Tolvane::StrengthSettings settings = settingsOf(strength, factor);
#ifdef NINEMEN_ENGINE_TABLES
        // Once: later calls find them finished.
        if (tables_ && readsTables(settings)) Tolvane::EndgameTables::shared().build();
#endif
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t next = agent_->choose(code, settings);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::ostringstream reply;
        reply << "turn " << next << ' ' << agent_->depthReached() << ' ' << ms << ' '
              << agent_->expandedStates() + agent_->evaluatedStates();
        return reply.str();
    }

private:
    std::unique_ptr<Agent> agent_;
    bool tables_ = true;
};

std::string answer(Engine& engine, const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "new") {
        std::uint32_t seed = 0;
        if (!(in >> seed)) return "error new needs a seed";
        std::string tables;
        in >> tables;
        if (!tables.empty() && tables != "notables") return "error new reads no " + tables;
        engine.newGame(seed, tables.empty());
        return "ready";
    }
    if (command == "go") {
        std::int64_t code = 0;
        int strength = 0;
        double factor = 0;
        if (!(in >> code >> strength >> factor) || code < 0 || factor <= 0)
            return "error go needs a code, a strength and a time factor";
        return engine.play(code, strength, factor);
    }
    return "error unknown command " + command;
}

}  // namespace

int main() {
    Engine engine;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        if (line.empty()) continue;
        std::cout << answer(engine, line) << std::endl;
    }
    return 0;
}
