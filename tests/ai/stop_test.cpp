// Stopping a search: before it, between the clicks of a move, and within it. Within a search the
// stop comes at a state the test chooses, through the agent's expansion hook, so that what the
// search did after it is known exactly and does not depend on how threads are scheduled.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "positions.h"

namespace Tolvane::testing {
namespace {

namespace pos = positions;

constexpr int COMPUTER = DEFAULT_STRENGTH;
// A deep search of many states, so that stops at many points within it can be tried.
constexpr int DEEP = 7;

// The search tests the stop at every state it expands above the last two depths and after
// every turn it tries, so after the state at which it was stopped it expands at most one more:
// the one a turn above the depth limit that it may be trying.
constexpr std::uint64_t AFTER_THE_STOP = 1;

std::uint64_t fullSearchStates(const State& root) {
    Agent full(1);
    EXPECT_NE(full.minimax(root.serialize(), DEEP), -1);
    return full.expandedStates();
}

TEST(Stop, WithinASearchEndsItAtOnce) {
    const State root = stateOf(pos::FLYING_THREE_EACH);
    const std::uint64_t fullStates = fullSearchStates(root);
    ASSERT_GT(fullStates, 10'000u);
    // At the root, at every one of the first hundred states, which stop the search at every
    // depth, and later on.
    std::vector<std::uint64_t> stops;
    for (std::uint64_t at = 1; at <= 100; ++at)
        stops.push_back(at);
    stops.insert(stops.end(), {1'000, fullStates / 2, fullStates - 1});
    for (const std::uint64_t at : stops) {
        SCOPED_TRACE("stopped at state " + std::to_string(at) + " of " +
                     std::to_string(fullStates));
        Agent agent(1);
        agent.setExpansionHook(at, [&agent] { agent.stop(); });
        EXPECT_FALSE(agent.isStopped());
        EXPECT_EQ(agent.minimax(root.serialize(), DEEP), -1);
        EXPECT_TRUE(agent.isStopped());
        EXPECT_GE(agent.expandedStates(), at);
        EXPECT_LE(agent.expandedStates(), at + AFTER_THE_STOP);

        // It stays stopped: later calls search nothing.
        EXPECT_EQ(agent.getNextMove(root, COMPUTER), -1);
        EXPECT_TRUE(agent.chooseMove(root).empty());
        EXPECT_EQ(agent.minimax(pos::PLACING_16), -1);
        EXPECT_EQ(agent.expandedStates(), 0u);
    }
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

// As a match stops its computer: stop() on one thread while the search runs on another. The
// search is held at a chosen state until it sees the stop, so the stop always comes within the
// search; the flag is written on one thread while the other reads it, and the counters are
// read during the search, which ThreadSanitizer checks.
TEST(StopFromAnotherThread, EndsTheSearchAtOnce) {
    const State root = stateOf(pos::FLYING_THREE_EACH);
    constexpr std::uint64_t AT = 1'000;
    Agent agent(1);
    std::atomic<bool> held{false};
    agent.setExpansionHook(AT, [&agent, &held] {
        held = true;
        // The stop comes as soon as the test's thread runs again, within milliseconds; the
        // bound only keeps a stop that is never seen from hanging the test: the search then
        // runs on to its end, and the checks below fail.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!agent.isStopped() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    });

    int point = 0;
    std::thread searcher([&] { point = static_cast<int>(agent.minimax(root.serialize(), DEEP)); });
    while (!held)
        std::this_thread::yield();
    EXPECT_FALSE(agent.isStopped());
    EXPECT_EQ(agent.expandedStates(), AT);
    agent.stop();
    EXPECT_TRUE(agent.isStopped());
    searcher.join();

    EXPECT_EQ(point, -1);
    EXPECT_GE(agent.expandedStates(), AT);
    EXPECT_LE(agent.expandedStates(), AT + AFTER_THE_STOP);
    // It stays stopped: later calls search nothing.
    agent.setExpansionHook(0, {});
    EXPECT_EQ(agent.getNextMove(root, COMPUTER), -1);
    EXPECT_EQ(agent.minimax(pos::PLACING_16), -1);
    EXPECT_EQ(agent.expandedStates(), 0u);
}

}  // namespace
}  // namespace Tolvane::testing
