#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

#include "ai/agent.h"
#include "positions.h"

namespace Tolvane::testing {
namespace {

namespace pos = positions;

constexpr int COMPUTER = 2;
// Deep enough that the search runs for a while even in the optimised build.
constexpr int DEEP = Agent::MAX_DEPTH;

TEST(Stop, FromAnotherThreadEndsTheSearchAtOnce) {
    const State root = stateOf(pos::FLYING_THREE_EACH);
    Agent full(1, DEEP);
    ASSERT_NE(full.getNextMove(root, COMPUTER), -1);
    const std::uint64_t fullStates = full.expandedStates();

    Agent agent(1, DEEP);
    int point = 0;
    std::thread searcher([&] { point = agent.getNextMove(root, COMPUTER); });
    while (agent.expandedStates() == 0)
        std::this_thread::yield();
    agent.stop();
    searcher.join();

    EXPECT_EQ(point, -1);
    EXPECT_LT(agent.expandedStates() * 10, fullStates)
        << agent.expandedStates() << " of the full search's " << fullStates << " states";
    // It stays stopped: later calls search nothing.
    EXPECT_EQ(agent.getNextMove(root, COMPUTER), -1);
    EXPECT_EQ(agent.minimax(pos::PLACING_16), -1);
}

TEST(Stop, BeforeASearchNeitherSearchesNorThrows) {
    // A position without a turn would throw if it were searched.
    Agent agent(1);
    agent.stop();
    EXPECT_EQ(agent.getNextMove(stateOf(pos::WHITE_BLOCKED), COMPUTER), -1);
    EXPECT_EQ(agent.expandedStates(), 0u);
}

TEST(Stop, BetweenTheClicksOfAMoveHandsOutNoMore) {
    // The best placement here closes a mill, a move of two clicks.
    Agent agent(1);
    const int first = agent.getNextMove(stateOf(pos::PLACING_16), COMPUTER);
    ASSERT_GE(first, 0);
    agent.stop();
    EXPECT_EQ(agent.getNextMove(stateOf(pos::PLACING_16), COMPUTER), -1);
}

}  // namespace
}  // namespace Tolvane::testing
