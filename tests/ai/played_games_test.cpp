// The search held to the plain minimax on the positions of games the computer played against
// itself (bench/selfplay_positions.txt): at every depth limit a strength searches to, the
// value of the root and the turn chosen, with one agent a game as in a match, so that its table
// carries entries from search to search, from one depth limit to another and between the sides;
// with material, as strengths 1 to 3 count, and with the whole board, as 4 and 5 do.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ai/agent.h"
#include "plain_minimax.h"
#include "positions.h"
#include "selfplay_games.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;

bool isFlying(const State& state) {
    return state.isMovingPhase() && (state.count(WHITE) == 3 || state.count(BLACK) == 3);
}

// The depth limits tried at the `index`-th position of a game, deepest first, so that a
// search finds entries of deeper ones with as many turns left at other depths. Every strength
// of fixed depth, and every step of the deepening, up to what the plain minimax does within
// the suite's time, which the placing and flying phases cost most.
std::vector<int> limitsAt(std::size_t index, const State& state) {
    const int every = state.isPlacingPhase() ? 2 : 1;
    if (isFlying(state)) return index % 2 == 0 ? std::vector{4, 3, 2, 1} : std::vector{3, 2, 1};
    if (index % (6 * every) == 0) return {6, 5, 4, 3, 2, 1};
    if (index % (2 * every) == 0) return {5, 4, 3, 2, 1};
    return {4, 3, 2, 1};
}

// The plain minimax of one side and depth limit serves every position of a game: a value
// depends on the position, its depth and the limit alone.
class PlainModels {
public:
    explicit PlainModels(Evaluation evaluation) : evaluation_(evaluation) {}

    PlainMinimax& of(Side side, int limit) {
        const auto key = std::make_pair(side, limit);
        auto found = models_.find(key);
        if (found == models_.end())
            found = models_.try_emplace(key, side, limit, Agent::WON, evaluation_).first;
        return found->second;
    }

private:
    Evaluation evaluation_;
    std::map<std::pair<Side, int>, PlainMinimax> models_;
};

// The deepening of strengths 4 and 5 to six turns, with a budget that never ends it: each step
// searches one turn deeper with the entries of the steps before, and the last plays a best turn
// of the plain minimax at its depth limit. Short of six turns only once a win is found.
void expectDeepeningAsThePlainMinimax(Agent& agent, std::int64_t code, PlainModels& plain,
                                      std::mt19937& rng, Evaluation evaluation) {
    const StrengthSettings DEEPENING{6, std::chrono::hours{1}, 0, evaluation};
    const std::int64_t chosen = agent.choose(code, DEEPENING);
    PlainMinimax::shuffledSuccessors(code, rng);  // the agent's draws
    const int limit = agent.depthReached();
    ASSERT_GE(limit, 1);
    PlainMinimax& model = plain.of(stateOf(code).getTurn(), limit);
    const int best = model.rootValue(code);
    EXPECT_EQ(agent.rootValue(), best);
    EXPECT_EQ(model.successorValues(code).at(chosen), best);
    if (limit < DEEPENING.depth) {
        EXPECT_GE(best, Agent::WON - limit);
    }
}

// One game a test, so that the games of the slower builds run side by side.
struct PlayedGame {
    Evaluation evaluation;
    std::size_t game;  // from 0, in the order of the file
};

void PrintTo(const PlayedGame& played, std::ostream* out) {
    *out << (played.evaluation == Evaluation::MATERIAL ? "material" : "whole board") << ", game "
         << played.game + 1;
}

class PlayedGames : public ::testing::TestWithParam<PlayedGame> {};

TEST_P(PlayedGames, RootValueAndChoiceAsThePlainMinimaxAtEveryDepthLimit) {
    const auto [evaluation, g] = GetParam();
    const std::vector<std::vector<std::int64_t>> games = readSelfplayGames();
    ASSERT_EQ(games.size(), 6u);
    const auto seed = static_cast<std::uint32_t>(g + 1);
    Agent agent(seed);
    std::mt19937 rng(seed);  // the agent's draws, in the same order
    PlainModels plain(evaluation);
    int searches = 0;
    int deepenings = 0;
    for (std::size_t i = 0; i < games[g].size(); ++i) {
        const std::int64_t code = games[g][i];
        State root = stateOf(code);
        const std::string position = "game " + std::to_string(g + 1) + ", turn " +
                                     std::to_string(i + 1) + ", code " + std::to_string(code);
        const std::vector<int> limits = limitsAt(i, root);
        for (const int limit : limits) {
            SCOPED_TRACE(position + ", depth limit " + std::to_string(limit));
            PlainMinimax& model = plain.of(root.getTurn(), limit);
            const StrengthSettings search{limit, std::chrono::milliseconds{0}, 0, evaluation};
            EXPECT_EQ(agent.choose(code, search), model.choose(code, rng));
            EXPECT_EQ(agent.rootValue(), model.rootValue(code));
            ++searches;
        }
        if (limits.front() == 6 && root.getAllNextState().size() > 1) {
            SCOPED_TRACE(position + ", deepening");
            expectDeepeningAsThePlainMinimax(agent, code, plain, rng, evaluation);
            ++deepenings;
        }
    }
    // Every turn searched at several depth limits, and a deepening every few turns.
    EXPECT_GT(searches, 3 * static_cast<int>(games[g].size()));
    EXPECT_GT(deepenings, static_cast<int>(games[g].size()) / 12);
}

std::vector<PlayedGame> everyGame(Evaluation evaluation) {
    std::vector<PlayedGame> cases;
    for (std::size_t g = 0; g < 6; ++g)
        cases.push_back({evaluation, g});
    return cases;
}

std::string gameName(const ::testing::TestParamInfo<PlayedGame>& info) {
    return "Game" + std::to_string(info.param.game + 1);
}

// With material, as strengths 1 to 3 count.
INSTANTIATE_TEST_SUITE_P(Material, PlayedGames,
                         ::testing::ValuesIn(everyGame(Evaluation::MATERIAL)), gameName);
// With the whole board, as 4 and 5 and the hint count.
INSTANTIATE_TEST_SUITE_P(WholeBoard, PlayedGames,
                         ::testing::ValuesIn(everyGame(Evaluation::WHOLE_BOARD)), gameName);

}  // namespace
}  // namespace Tolvane::testing
