// Plays games between the computer's strengths, today's and those of engines built from earlier
// commits, and prints per pair how the first-named side scored: its wins, draws and losses, its
// score with the Elo difference that stands for and its 95 % interval, how the games were lost,
// and whether it drew ahead in pieces or behind; then how long and how deep each side searched.
// Not part of the test run; the full ladder takes many minutes.
//   build/default/bench/strength_ladder [games per pair] [openN] [--baseline [NAME=]PATH]...
//                                       [--sprt ELO0 ELO1 [ALPHA BETA]] [first:second ...]
// A side is
//   N        today's strength N, 1 to 5, reading the endgame tables (made before the first game);
//   nN       the same without the endgame tables;
//   uN       the same not searching a side hemmed in deeper, as the hint and the judge search;
//   baseN    strength N of the engine at PATH, from `--baseline PATH`, an earlier commit's player
//            built by bench/build-baseline.sh REF; `--baseline NAME=PATH` names it NAME instead
//            (letters without an x, neither n nor u), so that two commits can play each other:
//            --baseline old=A --baseline B old5:base5. An engine's times are its own;
//   any of them with a suffix xF: F times the strength's budget (5x4: a sparring partner with
//            four times strength 5's time; base5x0.2: a fifth of it, for quicker matches).
// Without pairs it plays each strength against the one below it, and 5 against 3. The games per
// pair (40 by default) may be a range, from-to (0-50, then 50-100 in a second process: one pair's
// hundred games, played on two cores). With openN, games 2k and 2k + 1 both start from the same
// N turns drawn at random from k: without it, sides that value nearly every position alike play
// few different games, as the column of distinct games shows. With --sprt, each pair is also a
// sequential probability ratio test of the first side being ELO0 stronger (H0) against ELO1 (H1),
// with ALPHA and BETA (0.05 each by default) the chances of accepting the wrong one: the pair
// stops once the log-likelihood ratio crosses a bound, and the verdict is printed below its row
// (while every game ended alike, their variance says nothing, and the ratio stays 0).
// Colours alternate from game to game, the first-named side playing White in even games; each
// side has an agent of its own per game, seeded from the game's number (an engine's too, over
// its protocol; each engine side runs in a process of its own for the whole run). The games
// follow the rules' successors directly, without a match or pauses, and a game that reaches 300
// turns counts as a draw here (the match itself knows no draw).

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/agent.h"
#include "ai/strength.h"
#include "engine_process.h"
#include "match_statistics.h"
#include "rules/global.h"
#include "rules/state.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tolvane::Agent;
using Tolvane::EngineProcess;
using Tolvane::State;
using Tolvane::Global::BLACK;
using Tolvane::Global::EMPTY;
using Tolvane::Global::WHITE;

constexpr int DRAWN_AFTER = 300;  // turns
constexpr const char* DEFAULT_ENGINE = "base";

// How one side searched over all its games, per phase: placing, then moving (flying included).
struct Searches {
    int turns[2] = {};
    double milliseconds[2] = {};
    double slowest = 0;
    long depth[2] = {};
    int searched[2] = {};  // turns with a finished search, whose depth counts

    void add(bool placing, double ms, int depthReached) {
        const int phase = placing ? 0 : 1;
        ++turns[phase];
        milliseconds[phase] += ms;
        slowest = std::max(slowest, ms);
        if (depthReached > 0) {
            depth[phase] += depthReached;
            ++searched[phase];
        }
    }
};

// A side as named on the command line.
struct SideName {
    std::string engine;  // empty for today's player in this process
    bool noTables = false;
    bool unextended = false;
    int strength = 0;
    double factor = 1;
};

// Reads `name`; throws std::invalid_argument when it names no side of `engines`.
SideName sideNameOf(const std::string& name, const std::map<std::string, std::string>& engines) {
    const auto bad = [&name](const std::string& why) {
        return std::invalid_argument("side '" + name + "': " + why);
    };
    std::size_t i = 0;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
        ++i;
    SideName side;
    const std::string prefix = name.substr(0, i);
    if (prefix == "n")
        side.noTables = true;
    else if (prefix == "u")
        side.unextended = true;
    else if (!prefix.empty() && !engines.contains(prefix))
        throw bad(prefix == DEFAULT_ENGINE ? "no --baseline given" : "no such kind of side");
    else
        side.engine = prefix;
    const std::size_t x = name.find('x', i);
    const std::string digits = name.substr(i, x == std::string::npos ? x : x - i);
    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '5') throw bad("a strength is 1 to 5");
    side.strength = digits[0] - '0';
    if (x != std::string::npos) {
        char* end = nullptr;
        side.factor = std::strtod(name.c_str() + x + 1, &end);
        if (*end != '\0' || !(side.factor > 0)) throw bad("a time factor is a number above 0");
    }
    return side;
}

// The running engines, one process per engine and colour, so that one pair may set an engine
// against itself.
class Engines {
public:
    explicit Engines(std::map<std::string, std::string> paths) : paths_(std::move(paths)) {}

    const std::map<std::string, std::string>& paths() const { return paths_; }

    EngineProcess& process(const std::string& name, int colour) {
        std::unique_ptr<EngineProcess>& process = running_[{name, colour}];
        if (!process) process = std::make_unique<EngineProcess>(paths_.at(name));
        return *process;
    }

private:
    std::map<std::string, std::string> paths_;
    std::map<std::pair<std::string, int>, std::unique_ptr<EngineProcess>> running_;
};

// One turn as a side played it.
struct Played {
    std::int64_t next = 0;
    int depth = 0;  // of the deepest finished search, 0 for none
    double milliseconds = 0;
};

// One side of a game: today's player in this process, or an engine's, at a strength.
class Side {
public:
    Side(const SideName& name, std::uint32_t seed, Engines& engines, int colour) : name_(name) {
        if (!name.engine.empty()) {
            engine_ = &engines.process(name.engine, colour);
            engine_->newGame(seed);
            return;
        }
        settings_ = Tolvane::strengthSettings(name.strength);
        if (name.unextended) settings_.extendHemmed = false;
        if (settings_.budget.count() > 0)
            settings_.budget = std::chrono::milliseconds(std::max<long>(
                1, std::lround(name.factor * static_cast<double>(settings_.budget.count()))));
        agent_ = std::make_unique<Agent>(seed);
        if (!name.noTables) agent_->setEndgameTables(&Tolvane::EndgameTables::shared());
    }

    // The turn for `code`: the successor's code, the depth reached and the time taken, the
    // engine's own where it runs in an engine.
    Played choose(std::int64_t code) {
        if (engine_ != nullptr) {
            const EngineProcess::Turn turn = engine_->play(code, name_.strength, name_.factor);
            return {turn.next, turn.depth, turn.milliseconds};
        }
        const Clock::time_point start = Clock::now();
        const std::int64_t next = agent_->choose(code, settings_);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return {next, agent_->depthReached(), ms};
    }

private:
    SideName name_;
    Tolvane::StrengthSettings settings_ = Tolvane::strengthSettings(1);
    std::unique_ptr<Agent> agent_;
    EngineProcess* engine_ = nullptr;
};

struct Outcome {
    int winner = EMPTY;
    bool blocked = false;     // the loser had no turn left, rather than two pieces
    int whiteMinusBlack = 0;  // White's pieces less Black's at a draw after DRAWN_AFTER turns
};

// The first `turns` turns of a game drawn uniformly at random from `seed`: the two games that
// share a seed, one with each colour, start alike, and other games differ from the start.
struct Opening {
    int turns = 0;
    std::uint32_t seed = 0;
};

// Plays one game from its opening; `positions` gets a hash of the positions the game went
// through, one game from another. Throws std::runtime_error when an engine plays no successor.
Outcome playGame(const std::string& white, const std::string& black, std::uint32_t seed,
                 const Opening& opening, Engines& engines,
                 std::map<std::string, Searches>& searches, std::uint64_t& positions) {
    Side sides[2] = {Side(sideNameOf(white, engines.paths()), seed, engines, 0),
                     Side(sideNameOf(black, engines.paths()), seed + 1'000'000, engines, 1)};
    std::mt19937 random(opening.seed);
    State state;
    positions = 14'695'981'039'346'656'037u;
    const auto play = [&state, &positions](std::int64_t next) {
        state.deserialize(next);
        positions = (positions ^ static_cast<std::uint64_t>(next)) * 1'099'511'628'211u;
    };
    for (int turn = 0; turn < DRAWN_AFTER; ++turn) {
        const int mover = Tolvane::pieceOf(state.getTurn());
        if (state.isTerminal()) {
            const bool downToTwo = state.isMovingPhase() && state.count(mover) <= 2;
            return {Tolvane::pieceOf(state.getNextTurn()), !downToTwo};
        }
        const std::set<std::int64_t> successors = state.getAllNextState();
        if (turn < opening.turns) {
            auto next = successors.begin();
            std::advance(next, std::uniform_int_distribution<int>(
                                   0, static_cast<int>(successors.size()) - 1)(random));
            play(*next);
            continue;
        }
        const bool placing = state.isPlacingPhase();
        const std::string& name = mover == WHITE ? white : black;
        const Played played = sides[mover == WHITE ? 0 : 1].choose(state.serialize());
        // An engine from a commit whose codes differ from today's would play nonsense.
        if (!successors.contains(played.next))
            throw std::runtime_error(name + " played " + std::to_string(played.next) +
                                     ", no successor of " + std::to_string(state.serialize()));
        searches[name].add(placing, played.milliseconds, played.depth);
        play(played.next);
    }
    return {EMPTY, false, state.count(WHITE) - state.count(BLACK)};
}

struct Score {
    int wins[2] = {};  // as White, as Black
    int draws[2] = {};
    int losses[2] = {};
    int blockedWins = 0;    // games won by shutting the other side in
    int blockedLosses = 0;  // games lost so
    // Drawn games that the first-named side ended with more pieces, as many, or fewer: a side
    // that draws behind has held, one that draws ahead has failed to win.
    int drawnAhead = 0;
    int drawnEven = 0;
    int drawnBehind = 0;

    Tolvane::Tally tally(int colour) const { return {wins[colour], draws[colour], losses[colour]}; }
    Tolvane::Tally tally() const {
        return {wins[0] + wins[1], draws[0] + draws[1], losses[0] + losses[1]};
    }
};

struct Pair {
    std::string first;
    std::string second;
};

// The games of each pair to play, [first, end): "N" is games 0 to N.
struct GameRange {
    int first = 0;
    int end = 40;
};

GameRange gameRangeOf(const std::string& arg) {
    const std::size_t dash = arg.find('-');
    if (dash == std::string::npos) return {0, std::max(1, std::stoi(arg))};
    const int first = std::max(0, std::stoi(arg.substr(0, dash)));
    return {first, std::max(first + 1, std::stoi(arg.substr(dash + 1)))};
}

// `text` as a number within (low, high), or nothing.
std::optional<double> numberIn(const std::string& text, double low, double high) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value > low && value < high)) return std::nullopt;
    return value;
}

struct Options {
    GameRange range;
    int openingTurns = 0;  // openN: each game's first N turns played at random
    std::vector<Pair> pairs;
    std::map<std::string, std::string> engines;  // name, path
    std::optional<Tolvane::Sprt> sprt;
};

// Reads the command line; throws std::invalid_argument at what it cannot read.
Options optionsFrom(int argc, char** argv) {
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--baseline") {
            const std::string& value = next();
            const std::size_t equals = value.find('=');
            const std::string name =
                equals == std::string::npos ? DEFAULT_ENGINE : value.substr(0, equals);
            if (name.empty() || name == "n" || name == "u" || name.find('x') != std::string::npos ||
                !std::all_of(name.begin(), name.end(),
                             [](unsigned char c) { return std::isalpha(c); }))
                throw std::invalid_argument("an engine's name is letters other than n, u or x");
            options.engines[name] = equals == std::string::npos ? value : value.substr(equals + 1);
        } else if (arg == "--sprt") {
            const auto inf = std::numeric_limits<double>::infinity();
            Tolvane::Sprt sprt;
            const std::optional<double> elo0 = numberIn(next(), -inf, inf);
            const std::optional<double> elo1 = numberIn(next(), -inf, inf);
            if (!elo0 || !elo1 || *elo0 >= *elo1)
                throw std::invalid_argument("--sprt needs ELO0 below ELO1");
            sprt.elo0 = *elo0;
            sprt.elo1 = *elo1;
            if (i + 2 < args.size()) {
                const std::optional<double> alpha = numberIn(args[i + 1], 0, 1);
                const std::optional<double> beta = numberIn(args[i + 2], 0, 1);
                if (alpha && beta) {
                    sprt.alpha = *alpha;
                    sprt.beta = *beta;
                    i += 2;
                }
            }
            options.sprt = sprt;
        } else if (arg.starts_with("open")) {
            options.openingTurns = std::max(0, std::atoi(arg.c_str() + 4));
        } else if (const std::size_t colon = arg.find(':'); colon != std::string::npos) {
            options.pairs.push_back({arg.substr(0, colon), arg.substr(colon + 1)});
        } else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) {
            options.range = gameRangeOf(arg);
        } else {
            throw std::invalid_argument("cannot read '" + arg + "'");
        }
    }
    if (options.pairs.empty())
        options.pairs = {{"2", "1"}, {"3", "2"}, {"4", "3"}, {"5", "4"}, {"5", "3"}};
    for (const Pair& pair : options.pairs) {
        sideNameOf(pair.first, options.engines);
        sideNameOf(pair.second, options.engines);
    }
    return options;
}

// Whether a side of `pairs` in this process reads the endgame tables.
bool readsTables(const std::vector<Pair>& pairs,
                 const std::map<std::string, std::string>& engines) {
    for (const Pair& pair : pairs)
        for (const std::string& name : {pair.first, pair.second})
            if (const SideName side = sideNameOf(name, engines);
                side.engine.empty() && !side.noTables &&
                Tolvane::strengthSettings(side.strength).endgameTables)
                return true;
    return false;
}

// The engines, one per colour, that play a strength whose settings read the endgame tables
// (today's settings: an engine makes its tables before its first turn that reads them anyway),
// with that strength.
std::map<EngineProcess*, int> enginesReadingTables(const Options& options, Engines& engines) {
    std::map<EngineProcess*, int> reading;
    for (const Pair& pair : options.pairs)
        for (const std::string& name : {pair.first, pair.second})
            if (const SideName side = sideNameOf(name, options.engines);
                !side.engine.empty() && Tolvane::strengthSettings(side.strength).endgameTables)
                for (const int colour : {0, 1})
                    reading[&engines.process(side.engine, colour)] = side.strength;
    return reading;
}

// An Elo difference as printed: its sign, or an infinity as such.
std::string eloText(double elo) {
    if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", std::fabs(elo) < 0.05 ? 0.0 : elo);  // no "-0.0"
    return text;
}

double percent(const Tolvane::Tally& tally) {
    return 100 * tally.score();
}

const char* verdictText(Tolvane::Sprt::Verdict verdict) {
    switch (verdict) {
        case Tolvane::Sprt::Verdict::H0:
            return "H0 accepted";
        case Tolvane::Sprt::Verdict::H1:
            return "H1 accepted";
        case Tolvane::Sprt::Verdict::CONTINUE:
            break;
    }
    return "undecided";
}

// Plays the games of one pair and prints its row, and its test's verdict where asked.
void playPair(const Options& options, std::size_t p, Engines& engines,
              std::map<std::string, Searches>& searches, int width) {
    const Pair& pair = options.pairs[p];
    const GameRange& range = options.range;
    Score score;
    std::set<std::uint64_t> distinct;  // games, told apart by the positions they went through
    Tolvane::Sprt::Verdict verdict = Tolvane::Sprt::Verdict::CONTINUE;
    for (int game = range.first; game < range.end; ++game) {
        // Seeded by the game's number: a range of one pair plays those games of a whole run.
        const auto seed = static_cast<std::uint32_t>(1 + p * range.end + game);
        const Opening opening{options.openingTurns, static_cast<std::uint32_t>(game / 2)};
        const bool firstWhite = game % 2 == 0;
        std::uint64_t positions = 0;
        const Outcome outcome =
            firstWhite
                ? playGame(pair.first, pair.second, seed, opening, engines, searches, positions)
                : playGame(pair.second, pair.first, seed, opening, engines, searches, positions);
        distinct.insert(positions);
        const int colour = firstWhite ? 0 : 1;
        if (outcome.winner == EMPTY) {
            ++score.draws[colour];
            const int margin = firstWhite ? outcome.whiteMinusBlack : -outcome.whiteMinusBlack;
            ++(margin > 0 ? score.drawnAhead : margin < 0 ? score.drawnBehind : score.drawnEven);
        } else {
            const bool firstWon = (outcome.winner == WHITE) == firstWhite;
            ++(firstWon ? score.wins : score.losses)[colour];
            if (outcome.blocked) ++(firstWon ? score.blockedWins : score.blockedLosses);
        }
        if (options.sprt) {
            verdict = options.sprt->verdict(score.tally());
            if (verdict != Tolvane::Sprt::Verdict::CONTINUE) break;
        }
    }
    const Tolvane::Tally all = score.tally();
    const Tolvane::EloEstimate elo = Tolvane::eloOf(all);
    const std::string name = pair.first + " v " + pair.second;
    const std::string interval = "[" + eloText(elo.lower) + ", " + eloText(elo.upper) + "]";
    std::printf("%-*s %5d %6d %6d %6.1f%% %7s %-17s %8.1f%% %8.1f%% %7d/%-5d %9zu %6d/%d/%d\n",
                width, name.c_str(), all.wins, all.draws, all.losses, percent(all),
                eloText(elo.elo).c_str(), interval.c_str(), percent(score.tally(0)),
                percent(score.tally(1)), score.blockedWins, score.blockedLosses, distinct.size(),
                score.drawnAhead, score.drawnEven, score.drawnBehind);
    if (options.sprt) {
        const Tolvane::Sprt& sprt = *options.sprt;
        std::printf(
            "%*s SPRT %s against %s (alpha %g, beta %g): LLR %.2f in [%.2f, %.2f], %s "
            "after %d games\n",
            width, "", eloText(sprt.elo0).c_str(), eloText(sprt.elo1).c_str(), sprt.alpha,
            sprt.beta, Tolvane::logLikelihoodRatio(all, sprt.elo0, sprt.elo1), sprt.lowerBound(),
            sprt.upperBound(), verdictText(verdict), all.games());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = optionsFrom(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "strength_ladder: %s\n", e.what());
        return 2;
    }
    Engines engines(options.engines);
    std::map<std::string, Searches> searches;
    // The games play back to back, with no pause in which the tables could be made aside: this
    // process makes its own while each engine that plays a strength reading them makes its own,
    // for a turn from the empty board at that strength.
    try {
        const std::map<EngineProcess*, int> reading = enginesReadingTables(options, engines);
        std::vector<std::string> errors(reading.size());
        std::vector<std::thread> starting;
        std::size_t next = 0;
        for (const auto& [engine, strength] : reading)
            starting.emplace_back([engine, strength, &error = errors[next++]] {
                try {
                    engine->newGame(0);
                    engine->play(State{}.serialize(), strength, 1);
                } catch (const std::exception& e) {
                    error = e.what();
                }
            });
        if (readsTables(options.pairs, options.engines)) Tolvane::EndgameTables::shared().build();
        for (std::thread& thread : starting)
            thread.join();
        for (const std::string& error : errors)
            if (!error.empty()) throw std::runtime_error(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "strength_ladder: %s\n", e.what());
        return 1;
    }

    const int games = options.range.end - options.range.first;
    std::printf("%d games per pair, colours alternating, a draw after %d turns", games,
                DRAWN_AFTER);
    if (options.openingTurns > 0)
        std::printf(", each pair of colours from the same %d turns at random",
                    options.openingTurns);
    if (options.sprt) std::printf(", each pair stopped by its test once decided");
    std::printf("\n");
    for (const auto& [name, path] : options.engines)
        std::printf("%s: %s\n", name.c_str(), path.c_str());
    int width = 9;
    for (const Pair& pair : options.pairs)
        width = std::max(width, static_cast<int>(pair.first.size() + 3 + pair.second.size()));
    std::printf("\n%-*s %5s %6s %6s %7s %7s %-17s %9s %9s %13s %9s %12s\n", width, "pair", "wins",
                "draws", "losses", "score", "Elo", "95 % interval", "as White", "as Black",
                "blocked w/l", "distinct", "drawn +/=/-");
    try {
        for (std::size_t p = 0; p < options.pairs.size(); ++p)
            playPair(options, p, engines, searches, width);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "strength_ladder: %s\n", e.what());
        return 1;
    }

    std::printf("\n%-*s %7s %9s %10s %11s %10s %11s\n", width, "side", "turns", "mean ms",
                "slowest ms", "depth place", "depth move", "ms placing");
    for (const auto& [name, s] : searches) {
        const auto mean = [](double total, int n) { return n == 0 ? 0.0 : total / n; };
        std::printf("%-*s %7d %9.2f %10.1f %11.1f %10.1f %11.2f\n", width, name.c_str(),
                    s.turns[0] + s.turns[1],
                    mean(s.milliseconds[0] + s.milliseconds[1], s.turns[0] + s.turns[1]), s.slowest,
                    mean(static_cast<double>(s.depth[0]), s.searched[0]),
                    mean(static_cast<double>(s.depth[1]), s.searched[1]),
                    mean(s.milliseconds[0], s.turns[0]));
    }
    return 0;
}
