#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "positions.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;
namespace pos = positions;

constexpr int FULL_LOW = -100;
constexpr int FULL_HIGH = 100;
constexpr int MAX_DEPTH = ExactMinimax::DEPTH;

// player_ is set only by a search through getNextMove; a cheap one does it.
Agent agentPlaying(int side, std::uint32_t seed = 1) {
    Agent agent(seed);
    agent.getNextMove(stateOf(side == WHITE ? pos::WHITE_CAN_BLOCKADE : pos::BLACK_CAN_BLOCKADE),
                      2);
    return agent;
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

TEST(Minimax, DepthLimitScoresMaterialFromTheRootSide) {
    struct Case {
        std::string name;
        int player;
        std::int64_t code;
        int value;
    };
    const std::int64_t whiteDownToTwo = 2711943423009;  // worth 20 to Black
    const std::int64_t blackAheadByOne = 2926316093599;
    const std::int64_t placingBlackAhead = 2711943423002;
    const std::vector<Case> cases = {
        {"white root, white lost", WHITE, whiteDownToTwo, -20},
        {"black root, white lost", BLACK, whiteDownToTwo, 20},
        {"white root, black ahead", WHITE, blackAheadByOne, -1},
        {"black root, black ahead", BLACK, blackAheadByOne, 1},
        {"white root, placing", WHITE, placingBlackAhead, -1},
        {"black root, placing", BLACK, placingBlackAhead, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent agent = agentPlaying(c.player);
        ASSERT_EQ(agent.player(), c.player);
        const std::size_t expanded = agent.expandedStates();
        const std::uint64_t evaluated = agent.evaluatedStates();

        const auto [chosen, value] = agent.minimax(c.code, MAX_DEPTH, FULL_LOW, FULL_HIGH);
        EXPECT_EQ(chosen, c.code);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(agent.evaluatedStates(), evaluated + 1);
        // A scored state leaves no entry behind, so the same call scores it again.
        EXPECT_EQ(agent.expandedStates(), expanded);
        EXPECT_EQ(agent.minimax(c.code, MAX_DEPTH, FULL_LOW, FULL_HIGH).second, c.value);
        EXPECT_EQ(agent.evaluatedStates(), evaluated + 2);
    }
}

TEST(Minimax, StateWithoutSuccessorsIsLostBySideToMove) {
    struct Case {
        std::string name;
        int player;
        std::int64_t blocked;
        int depth;
        int value;
    };
    const std::vector<Case> cases = {
        {"white root, white stuck at even depth", WHITE, pos::WHITE_BLOCKED, 0, -20},
        {"white root, black stuck at odd depth", WHITE, pos::BLACK_BLOCKED, 1, 20},
        {"black root, black stuck at even depth", BLACK, pos::BLACK_BLOCKED, 4, -20},
        {"black root, white stuck at odd depth", BLACK, pos::WHITE_BLOCKED, 5, 20},
        // The side to move decides, not the depth it is met at.
        {"white root, white stuck at odd depth", WHITE, pos::WHITE_BLOCKED, 3, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent agent = agentPlaying(c.player);
        const std::size_t expanded = agent.expandedStates();

        const auto result = agent.minimax(c.blocked, c.depth, FULL_LOW, FULL_HIGH);
        EXPECT_EQ(result.first, c.blocked);
        EXPECT_EQ(result.second, c.value);
        EXPECT_EQ(agent.expandedStates(), expanded + 1);
        // The entry now stands in for the material score even at the depth limit.
        State scratch;
        ASSERT_NE(c.value, (c.player == WHITE ? -1 : 1) * scratch.stateValue1(c.blocked));
        EXPECT_EQ(agent.minimax(c.blocked, MAX_DEPTH, FULL_LOW, FULL_HIGH), result);
    }
}

TEST(Minimax, RootWithoutSuccessorsGivesItsOwnCode) {
    struct Case {
        std::string name;
        int side;
        std::int64_t blocked;
    };
    const std::vector<Case> cases = {
        {"white", WHITE, pos::WHITE_BLOCKED},
        {"black", BLACK, pos::BLACK_BLOCKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent agent = agentPlaying(c.side);
        EXPECT_EQ(agent.minimax(c.blocked), c.blocked);
        EXPECT_EQ(agent.expandedStates(), 1u);
        EXPECT_EQ(agent.evaluatedStates(), 0u);
    }
}

// The search's choice against exact minimax. The agent trusts a memo entry made under a
// narrow window wherever the position comes back, so in some positions it strays from the
// exact value; these positions and seeds are ones where it must not.
TEST(Minimax, ChoosesAMoveOfTheExactBestValue) {
    struct Case {
        std::string name;
        std::int64_t code;
    };
    const std::vector<Case> cases = {
        {"placing, 16 placed", pos::PLACING_16},
        {"moving, white to move", pos::MOVING_WHITE},
        {"white can shut black in", pos::WHITE_CAN_BLOCKADE},
        {"black can shut white in", pos::BLACK_CAN_BLOCKADE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State root = stateOf(c.code);
        ExactMinimax exact(root.getTurn());
        const std::map<std::int64_t, int> values = exact.successorValues(c.code, 0);
        const int best = bestValue(values);

        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            Agent agent(seed);
            agent.getNextMove(root, 2);
            ASSERT_EQ(agent.player(), root.getTurn());
            // The root's entry, keyed by its plain code, holds the choice and its value.
            const auto [chosen, value] = agent.minimax(c.code, 0, FULL_LOW, FULL_HIGH);
            ASSERT_TRUE(values.contains(chosen));
            EXPECT_EQ(values.at(chosen), best);
            EXPECT_EQ(value, best);
        }
    }
}

TEST(Minimax, BelowTheRootEqualValuesGoToTheSmallestCode) {
    // One turn below a White root: Black minimises, and the choice must not depend on the seed.
    struct Case {
        std::string name;
        std::int64_t code;
    };
    const std::vector<Case> cases = {
        {"one white piece placed, every reply equal", 30},
        {"black places the last piece", pos::BLACK_PLACES_LAST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExactMinimax exact(WHITE);
        const std::map<std::int64_t, int> values = exact.successorValues(c.code, 1);
        const int worst = worstValue(values);
        std::vector<std::int64_t> worstCodes;  // ascending, as the map is
        for (const auto& [next, value] : values)
            if (value == worst) worstCodes.push_back(next);
        ASSERT_GE(worstCodes.size(), 2u);

        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            Agent agent = agentPlaying(WHITE, seed);
            EXPECT_EQ(agent.minimax(c.code, 1, FULL_LOW, FULL_HIGH),
                      std::make_pair(worstCodes.front(), worst));
        }
    }
}

TEST(Minimax, RootChoiceAmongEqualValuesVariesWithTheSeed) {
    // Every successor of the placing position with 16 placed that matches the best value is a
    // fair choice; over a few seeds more than one of them must come up.
    const std::int64_t code = pos::PLACING_16;
    ExactMinimax exact(WHITE);
    const std::map<std::int64_t, int> values = exact.successorValues(code, 0);
    const int best = bestValue(values);
    std::set<std::int64_t> bestCodes;
    for (const auto& [next, value] : values)
        if (value == best) bestCodes.insert(next);
    ASSERT_GE(bestCodes.size(), 2u);

    std::set<std::int64_t> chosen;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        Agent agent(seed);
        agent.getNextMove(stateOf(code), 2);
        const std::int64_t next = agent.minimax(code, 0, FULL_LOW, FULL_HIGH).first;
        EXPECT_TRUE(bestCodes.contains(next)) << "seed " << seed;
        chosen.insert(next);
    }
    EXPECT_GE(chosen.size(), 2u);
}

TEST(Minimax, EachSearchStartsFromAnEmptyMemo) {
    // Two agents with one seed and one history draw the same root order; one of them also
    // carries entries from a call that draws nothing, and must search exactly as the other.
    struct Case {
        std::string name;
        std::int64_t code;
        std::int64_t earlier;  // searched one turn below the root, as Black's choice
    };
    const std::vector<Case> cases = {
        {"wrong entry for the root itself", pos::PLACING_16, pos::PLACING_16},
        {"entries of a related position", pos::MOVING_WHITE, pos::MOVING_BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent fresh = agentPlaying(WHITE, 5);
        Agent used = agentPlaying(WHITE, 5);
        const std::size_t before = used.expandedStates();
        used.minimax(c.earlier, 1, FULL_LOW, FULL_HIGH);
        ASSERT_GT(used.expandedStates(), before);

        const std::int64_t expected = fresh.minimax(c.code);
        EXPECT_EQ(used.minimax(c.code), expected);
        EXPECT_EQ(used.expandedStates(), fresh.expandedStates());
        EXPECT_EQ(used.evaluatedStates(), fresh.evaluatedStates());
        EXPECT_EQ(used.minimax(c.code, 0, FULL_LOW, FULL_HIGH),
                  fresh.minimax(c.code, 0, FULL_LOW, FULL_HIGH));
    }
}

}  // namespace
}  // namespace Tolvane::testing
