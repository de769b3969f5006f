#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "plain_minimax.h"
#include "positions.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;
namespace pos = positions;

constexpr int GAME_DEPTH = Agent::DEFAULT_DEPTH;

std::string describe(std::int64_t code, int limit) {
    return "code " + std::to_string(code) + ", depth limit " + std::to_string(limit);
}

TEST(StateValue, MaterialFromBlackWithLossesInTheMovingPhase) {
    struct Case {
        std::string name;
        std::int64_t position;             // built from the description
        std::optional<std::int64_t> code;  // the code the description is known by
        int value;
    };
    const std::vector<Case> cases = {
        {"empty board", codeOf({}, {}, WHITE, 0), 0, 0},
        {"white down to two while moving", codeOf({0, 1}, {3, 4, 5}, WHITE, 18), 2711943423009, 20},
        {"same board while placing is plain material", codeOf({0, 1}, {3, 4, 5}, WHITE, 4),
         2711943423002, 1},
        {"both down to two: white is tested first", codeOf({0, 1}, {3, 4}, BLACK, 18),
         2696446603459, 20},
        {"three against four while moving", codeOf({0, 1, 2}, {3, 4, 5, 6}, BLACK, 18),
         2926316093599, 1},
        {"black down to two while moving", codeOf({0, 1, 2, 9}, {3, 4}, WHITE, 18), {}, -20},
        {"black down to two while placing", codeOf({0, 1, 2, 9}, {3, 4}, WHITE, 6), {}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code) {
            ASSERT_EQ(c.position, *c.code);
        }
        State state;
        EXPECT_EQ(state.stateValue1(c.position), c.value);
    }
}

// The agent's choice against the plain minimax, seed for seed.
void expectSameChoice(std::int64_t code, int limit, std::uint32_t seed, PlainMinimax& plain) {
    SCOPED_TRACE(describe(code, limit) + ", seed " + std::to_string(seed));
    Agent agent(seed);
    EXPECT_EQ(agent.minimax(code, limit), plain.choose(code, seed));
    EXPECT_EQ(agent.player(), stateOf(code).getTurn());
}

TEST(Search, ChoosesAsThePlainMinimaxOnNamedPositions) {
    struct Case {
        std::string name;
        std::int64_t code;
        int limit;
    };
    const std::vector<Case> cases = {
        {"empty board", 0, GAME_DEPTH},
        {"late placing, white to place", pos::PLACING_16, GAME_DEPTH},
        {"black places the last piece", pos::BLACK_PLACES_LAST, GAME_DEPTH},
        {"middle game, white to move", pos::MOVING_WHITE, GAME_DEPTH},
        {"white can shut black in", pos::WHITE_CAN_BLOCKADE, GAME_DEPTH},
        {"black can shut white in", pos::BLACK_CAN_BLOCKADE, GAME_DEPTH},
        {"white's only moves close mills", pos::WHITE_ONLY_MILL_MOVES, GAME_DEPTH},
        {"a win at once beside a slower one", pos::WIN_AT_ONCE_OR_LATER, GAME_DEPTH},
        {"a loss that can be put off", pos::LOSS_PUT_OFF, GAME_DEPTH},
        {"opponent already down to two", pos::OPPONENT_DOWN_TO_TWO, GAME_DEPTH},
        {"white hemmed in, no turn at all", pos::WHITE_BLOCKED, GAME_DEPTH},
        // The plain search needs seconds per extra turn here, so a shallower limit.
        {"three flying pieces each", pos::FLYING_THREE_EACH, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainMinimax plain(stateOf(c.code).getTurn(), c.limit);
        for (const std::uint32_t seed : {1u, 2u, 3u})
            expectSameChoice(c.code, c.limit, seed, plain);
    }
}

TEST(Search, ChoosesAsThePlainMinimaxOnRandomGames) {
    const std::vector<std::int64_t> codes = randomGamePositions(2024, 24, 5);
    int placing = 0;
    int moving = 0;
    int flying = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const State root = stateOf(codes[i]);
        const bool threeLeft = root.count(WHITE) == 3 || root.count(BLACK) == 3;
        (root.isPlacingPhase() ? placing : threeLeft ? flying : moving) += 1;
        // Deeper limits on a share of the positions keep the plain search quick.
        for (const int limit : {1, 2, 3, 4}) {
            if (limit == 4 && i % 4 != 0) continue;
            PlainMinimax plain(root.getTurn(), limit);
            expectSameChoice(codes[i], limit, static_cast<std::uint32_t>(i), plain);
        }
    }
    // The games reach every phase.
    EXPECT_GT(placing, 20);
    EXPECT_GT(moving, 20);
    EXPECT_GT(flying, 5);
}

TEST(Search, TakesAWinAtOnce) {
    const std::int64_t code = pos::WIN_AT_ONCE_OR_LATER;
    PlainMinimax plain(BLACK, GAME_DEPTH);
    std::set<int> wins;  // decided games; material lies within 9
    for (const auto& [next, value] : plain.successorValues(code))
        if (value > 9) wins.insert(value);
    ASSERT_EQ(wins, (std::set<int>{17, 19})) << "the position offers a quicker and a slower win";

    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Agent agent(seed);
        const State chosen = stateOf(agent.minimax(code));
        EXPECT_EQ(chosen.count(WHITE), 2) << "White is not left with two pieces";
    }
}

TEST(Search, PutsOffALoss) {
    const std::int64_t code = pos::LOSS_PUT_OFF;
    PlainMinimax plain(BLACK, GAME_DEPTH);
    const std::map<std::int64_t, int> values = plain.successorValues(code);
    std::set<int> losses;
    for (const auto& [next, value] : values)
        losses.insert(value);
    ASSERT_EQ(losses, (std::set<int>{-18, -16})) << "every turn loses, some later than others";

    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Agent agent(seed);
        EXPECT_EQ(values.at(agent.minimax(code)), -16);
    }
}

TEST(Search, RootWithoutSuccessorsGivesItsOwnCode) {
    for (const std::int64_t code : {pos::WHITE_BLOCKED, pos::BLACK_BLOCKED}) {
        SCOPED_TRACE(std::to_string(code));
        Agent agent(1);
        EXPECT_EQ(agent.minimax(code), code);
        EXPECT_EQ(agent.player(), stateOf(code).getTurn());
    }
}

TEST(Search, EqualRootChoicesVaryWithTheSeed) {
    struct Case {
        std::string name;
        std::int64_t code;
    };
    const std::vector<Case> cases = {
        {"empty board", 0},
        {"every turn wins", pos::OPPONENT_DOWN_TO_TWO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::int64_t> chosen;
        for (std::uint32_t seed = 1; seed <= 12; ++seed)
            chosen.insert(Agent(seed).minimax(c.code));
        EXPECT_GE(chosen.size(), 3u);
    }
}

TEST(Search, LaterSearchesChooseAsAFreshSearchWithTheSameDraws) {
    // One agent searches a chain of positions, keeping its table; the plain minimax draws from
    // one generator for the whole chain. A position comes back, as do positions of its tree.
    // The chain stores some 2,000 entries. In tables of one and four buckets nearly every store
    // displaces another position's entry; in those of 16 to 256 buckets the first search fills
    // the table, and later ones displace its entries for their own and, in the larger of them,
    // still find a few dozen; the default table is left nearly empty. Whatever the table keeps
    // or loses, the choices stay those of the plain minimax. A wrong entry seldom changes the
    // choice at the root, so the agent's searches are many: they cost little beside the plain
    // minimax's, whose values serve every seed.
    PlainMinimax whiteRoot(WHITE, GAME_DEPTH);
    PlainMinimax blackRoot(BLACK, GAME_DEPTH);
    const auto plainFor = [&](std::int64_t code) -> PlainMinimax& {
        return stateOf(code).getTurn() == WHITE ? whiteRoot : blackRoot;
    };
    const std::int64_t first = pos::MOVING_WHITE;
    std::mt19937 rng(7);
    const std::int64_t reply = whiteRoot.choose(first, rng);
    const std::int64_t later = *stateOf(reply).getAllNextState().begin();  // White again

    struct Step {
        std::string name;
        std::int64_t code;
    };
    const std::vector<Step> steps = {
        {"first search", first},
        {"the chosen reply, for Black", reply},
        {"two turns down", later},
        {"the first position again", first},
        {"no successor, no draw", pos::WHITE_BLOCKED},
        {"after it", pos::PLACING_16},
    };
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        std::vector<std::int64_t> expected;
        for (const Step& step : steps)
            expected.push_back(plainFor(step.code).choose(step.code, rng));

        for (const int bits : {0, 2, 4, 5, 6, 7, 8, Agent::DEFAULT_TABLE_BUCKET_BITS}) {
            SCOPED_TRACE("table of 2^" + std::to_string(bits) + " buckets");
            Agent agent(seed, 0, bits);
            for (std::size_t i = 0; i < steps.size(); ++i)
                EXPECT_EQ(agent.minimax(steps[i].code), expected[i]) << steps[i].name;
        }
    }
}

// One agent serves both sides of a match, which may play at strengths of either evaluation: a
// value that one evaluation stored never answers a search of the other.
TEST(Search, MaterialAndWholeBoardSearchesOfOneAgentKeepTheirValuesApart) {
    const std::vector<std::int64_t> codes = {pos::MOVING_WHITE, pos::MOVING_BLACK, pos::PLACING_16,
                                             pos::WHITE_CAN_BLOCKADE};
    Agent agent(5);
    for (const int limit : {2, 3, 4}) {
        for (const std::int64_t code : codes) {
            for (const Evaluation evaluation :
                 {Evaluation::MATERIAL, Evaluation::WHOLE_BOARD, Evaluation::MATERIAL}) {
                SCOPED_TRACE(describe(code, limit) +
                             (evaluation == Evaluation::MATERIAL ? ", material" : ", whole board"));
                PlainMinimax plain(stateOf(code).getTurn(), limit, Agent::WON, evaluation);
                agent.choose(code, {limit, std::chrono::milliseconds{0}, 0, evaluation});
                EXPECT_EQ(agent.rootValue(), plain.rootValue(code));
            }
        }
    }
}

}  // namespace
}  // namespace Tolvane::testing
