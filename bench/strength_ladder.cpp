// Plays games between the computer's strengths, and between today's strengths and those of the
// previous player (bench/previous_agent.h), and prints how each first-named side scored, how
// the games were lost, whether it drew ahead in pieces or behind, and how long and how deep
// each side searched. Not part of the test run; the full ladder takes many minutes.
//   build/default/bench/strength_ladder [games per pair] [openN] [first:second ...]
// The games per pair may be a range, from-to (0-50, then 50-100 in a second process: one
// pair's hundred games, played on two cores). With openN, games 2k and 2k + 1 both start from
// the same N turns drawn at random from k: without it, sides that value nearly every position
// differently play few different games, as the column of distinct games shows.
// A side is a strength, 1 to 5, or p1 to p5 for the previous player at that strength, or n4
// and n5 for today's 4 and 5 without the endgame tables (which the others read, made before
// the first game), or b4 and b5 for them as they were before a side hemmed in was searched
// deeper, the liberties weighed and the whole budget spent (baseline_weights.h), or o4 and o5 for
// today's 4 and 5 with the weights before the liberties, or w4 and w5 for today's 4 and 5 leaving
// the rest of the budget unspent where the next search would not end in time, or u5 for today's 5
// not searching a side hemmed in deeper, as the hint does; a suffix xN gives
// today's strength N times its time (5x4: a sparring partner with four times strength 5's budget;
// 5x0.2: a fifth of it, for quicker matches). Without pairs it plays each strength against the one
// below it, and 5 against 3. Colours alternate from game to game, the first-named side playing
// White in even games; each side has an agent of its own, seeded from the game's number. The games
// follow the rules' successors directly, without a match or pauses, and a game that reaches 300
// turns counts as a draw here (the match itself knows no draw).

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/strength.h"
#include "baseline_weights.h"
#include "previous_agent.h"
#include "rules/global.h"
#include "rules/state.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tolvane::Agent;
using Tolvane::PreviousAgent;
using Tolvane::State;
using Tolvane::Global::BLACK;
using Tolvane::Global::EMPTY;
using Tolvane::Global::WHITE;

constexpr int DRAWN_AFTER = 300;  // turns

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

// One side of a game: today's player or the previous one, at a strength.
class Side {
public:
    Side(const std::string& name, std::uint32_t seed)
        : previous_(name.front() == 'p'),
          strength_(std::stoi(std::isdigit(name.front()) ? name : name.substr(1))),
          settings_(Tolvane::strengthSettings(strength_)) {
        if (name.front() == 'b') settings_.extendHemmed = false;
        if (name.front() == 'u') settings_.extendHemmed = false;
        if (name.front() == 'b' || name.front() == 'w') settings_.wholeBudget = false;
        if (const std::size_t x = name.find('x'); x != std::string::npos) {
            const double times = std::stod(name.substr(x + 1));
            settings_.budget = std::chrono::milliseconds(
                std::max<long>(1, std::lround(times * settings_.budget.count())));
        }
        if (previous_) {
            previous_agent_ = std::make_unique<PreviousAgent>(seed);
        } else {
            agent_ = std::make_unique<Agent>(seed);
            if (name.front() != 'n') agent_->setEndgameTables(&Tolvane::EndgameTables::shared());
            if (name.front() == 'b' || name.front() == 'o')
                agent_->setEvaluationWeights(Tolvane::BASELINE_WEIGHTS);
        }
    }

    // The canonical code of the successor chosen for `code`, and the depth reached.
    std::int64_t choose(std::int64_t code, int& depth) {
        if (previous_) {
            const std::int64_t next =
                previous_agent_->choose(code, Tolvane::previousStrengthSettings(strength_));
            depth = previous_agent_->depthReached();
            return next;
        }
        const std::int64_t next = agent_->choose(code, settings_);
        depth = agent_->depthReached();
        return next;
    }

private:
    bool previous_;
    int strength_;
    Tolvane::StrengthSettings settings_;
    std::unique_ptr<Agent> agent_;
    std::unique_ptr<PreviousAgent> previous_agent_;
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
// through, one game from another.
Outcome playGame(const std::string& white, const std::string& black, std::uint32_t seed,
                 const Opening& opening, std::map<std::string, Searches>& searches,
                 std::uint64_t& positions) {
    Side sides[2] = {Side(white, seed), Side(black, seed + 1'000'000)};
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
        if (turn < opening.turns) {
            const std::set<std::int64_t> successors = state.getAllNextState();
            auto next = successors.begin();
            std::advance(next, std::uniform_int_distribution<int>(
                                   0, static_cast<int>(successors.size()) - 1)(random));
            play(*next);
            continue;
        }
        const bool placing = state.isPlacingPhase();
        const Clock::time_point start = Clock::now();
        int depth = 0;
        const std::int64_t next = sides[mover == WHITE ? 0 : 1].choose(state.serialize(), depth);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        searches[mover == WHITE ? white : black].add(placing, ms, depth);
        play(next);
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

    static double percent(int w, int d, int l) {
        const int games = w + d + l;
        return games == 0 ? 0 : 100.0 * (w + 0.5 * d) / games;
    }
    double percent(int colour) const {
        return percent(wins[colour], draws[colour], losses[colour]);
    }
    double percent() const {
        return percent(wins[0] + wins[1], draws[0] + draws[1], losses[0] + losses[1]);
    }
};

struct Pair {
    std::string first;
    std::string second;
};

// "openN" among the arguments: each game's first N turns are played at random.
int openingTurnsFrom(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        if (const std::string arg = argv[i]; arg.starts_with("open"))
            return std::max(0, std::atoi(arg.c_str() + 4));
    return 0;
}

std::vector<Pair> pairsFrom(int argc, char** argv) {
    std::vector<Pair> pairs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t colon = arg.find(':');
        if (colon == std::string::npos) continue;
        pairs.push_back({arg.substr(0, colon), arg.substr(colon + 1)});
    }
    if (pairs.empty()) pairs = {{"2", "1"}, {"3", "2"}, {"4", "3"}, {"5", "4"}, {"5", "3"}};
    return pairs;
}

// The games of each pair to play, [first, end): "N" is games 0 to N.
struct GameRange {
    int first = 0;
    int end = 40;
};

GameRange gamesFrom(int argc, char** argv) {
    if (argc < 2) return {};
    const std::string arg = argv[1];
    const std::size_t dash = arg.find('-');
    if (dash == std::string::npos) return {0, std::max(1, std::stoi(arg))};
    const int first = std::max(0, std::stoi(arg.substr(0, dash)));
    return {first, std::max(first + 1, std::stoi(arg.substr(dash + 1)))};
}

}  // namespace

int main(int argc, char** argv) {
    const GameRange range = gamesFrom(argc, argv);
    const int games = range.end - range.first;
    const std::vector<Pair> pairs = pairsFrom(argc, argv);
    const int openingTurns = openingTurnsFrom(argc, argv);
    std::map<std::string, Searches> searches;
    // The games play back to back, with no pause in which the tables could be made aside.
    Tolvane::EndgameTables::shared().build();

    std::printf("%d games per pair, colours alternating, a draw after %d turns", games,
                DRAWN_AFTER);
    if (openingTurns > 0)
        std::printf(", each pair of colours from the same %d turns at random", openingTurns);
    std::printf("\n\n%-9s %5s %6s %6s %7s %9s %9s %13s %9s %12s\n", "pair", "wins", "draws",
                "losses", "score", "as White", "as Black", "blocked w/l", "distinct",
                "drawn +/=/-");
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const Pair& pair = pairs[p];
        Score score;
        std::set<std::uint64_t> distinct;  // games, told apart by the positions they went through
        for (int game = range.first; game < range.end; ++game) {
            // Seeded by the game's number: a range of one pair plays those games of a whole run.
            const auto seed = static_cast<std::uint32_t>(1 + p * range.end + game);
            const Opening opening{openingTurns, static_cast<std::uint32_t>(game / 2)};
            const bool firstWhite = game % 2 == 0;
            std::uint64_t positions = 0;
            const Outcome outcome =
                firstWhite ? playGame(pair.first, pair.second, seed, opening, searches, positions)
                           : playGame(pair.second, pair.first, seed, opening, searches, positions);
            distinct.insert(positions);
            const int colour = firstWhite ? 0 : 1;
            if (outcome.winner == EMPTY) {
                ++score.draws[colour];
                const int margin = firstWhite ? outcome.whiteMinusBlack : -outcome.whiteMinusBlack;
                ++(margin > 0   ? score.drawnAhead
                   : margin < 0 ? score.drawnBehind
                                : score.drawnEven);
                continue;
            }
            const bool firstWon = (outcome.winner == WHITE) == firstWhite;
            ++(firstWon ? score.wins : score.losses)[colour];
            if (outcome.blocked) ++(firstWon ? score.blockedWins : score.blockedLosses);
        }
        const std::string name = pair.first + " v " + pair.second;
        std::printf("%-9s %5d %6d %6d %6.1f%% %8.1f%% %8.1f%% %7d/%-5d %9zu %6d/%d/%d\n",
                    name.c_str(), score.wins[0] + score.wins[1], score.draws[0] + score.draws[1],
                    score.losses[0] + score.losses[1], score.percent(), score.percent(0),
                    score.percent(1), score.blockedWins, score.blockedLosses, distinct.size(),
                    score.drawnAhead, score.drawnEven, score.drawnBehind);
        std::fflush(stdout);
    }

    std::printf("\n%-6s %7s %9s %10s %11s %10s %11s\n", "side", "turns", "mean ms", "slowest ms",
                "depth place", "depth move", "ms placing");
    for (const auto& [name, s] : searches) {
        const auto mean = [](double total, int n) { return n == 0 ? 0.0 : total / n; };
        std::printf("%-6s %7d %9.2f %10.1f %11.1f %10.1f %11.2f\n", name.c_str(),
                    s.turns[0] + s.turns[1],
                    mean(s.milliseconds[0] + s.milliseconds[1], s.turns[0] + s.turns[1]), s.slowest,
                    mean(static_cast<double>(s.depth[0]), s.searched[0]),
                    mean(static_cast<double>(s.depth[1]), s.searched[1]),
                    mean(s.milliseconds[0], s.turns[0]));
    }
    return 0;
}
