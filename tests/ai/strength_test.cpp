// The computer's strengths: the settings each one stands for, how a call at a strength plays
// them, and stopping the deepest one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ai/advisor.h"
#include "ai/agent.h"
#include "ai/strength.h"
#include "plain_minimax.h"
#include "positions.h"

namespace Tolvane::testing {
namespace {

namespace pos = positions;

TEST(Strength, EachStrengthHasTheSettingsTheReadmeDocuments) {
    constexpr Evaluation MATERIAL = Evaluation::MATERIAL;
    constexpr Evaluation WHOLE_BOARD = Evaluation::WHOLE_BOARD;
    struct Case {
        int strength;
        int depth;
        int budgetMs;
        int randomPercent;
        Evaluation evaluation;
        bool endgameTables;
        const EvaluationWeights* weights = &EVALUATION_WEIGHTS;
    };
    const std::vector<Case> cases = {
        {1, 2, 0, 25, MATERIAL, false},     {2, 3, 0, 0, MATERIAL, false},
        {3, 6, 0, 0, MATERIAL, false},      {4, 6, 150, 0, WHOLE_BOARD, true, &SIX_TURN_WEIGHTS},
        {5, 30, 250, 0, WHOLE_BOARD, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("strength " + std::to_string(c.strength));
        const StrengthSettings& settings = strengthSettings(c.strength);
        EXPECT_EQ(settings.depth, c.depth);
        EXPECT_EQ(settings.budget, std::chrono::milliseconds(c.budgetMs));
        EXPECT_EQ(settings.randomPercent, c.randomPercent);
        EXPECT_EQ(settings.evaluation, c.evaluation);
        EXPECT_EQ(settings.endgameTables, c.endgameTables);
        EXPECT_EQ(settings.weights, c.weights);
    }
    EXPECT_EQ(Agent::DEFAULT_DEPTH, strengthSettings(DEFAULT_STRENGTH).depth);
    EXPECT_LE(strengthSettings(MAX_STRENGTH).depth, Agent::MAX_DEPTH);
    // Both whole-board strengths search a side hemmed in deeper; the hint does not.
    EXPECT_TRUE(strengthSettings(4).extendHemmed);
    EXPECT_TRUE(strengthSettings(5).extendHemmed);
    EXPECT_FALSE(Advisor::hintSettings().extendHemmed);
}

TEST(Strength, ValuesOutsideOneToFiveAreClamped) {
    struct Case {
        int value;
        int strength;
    };
    const std::vector<Case> cases = {{-7, 1}, {0, 1}, {1, 1}, {5, 5}, {6, 5}, {1000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        EXPECT_EQ(&strengthSettings(c.value), &STRENGTHS[static_cast<std::size_t>(c.strength - 1)]);
    }
}

TEST(Strength, TheDefaultIsTheSixTurnSearch) {
    for (const std::int64_t code : {std::int64_t{0}, pos::PLACING_16, pos::MOVING_WHITE,
                                    pos::WIN_AT_ONCE_OR_LATER, pos::LOSS_PUT_OFF}) {
        const State root = stateOf(code);
        PlainMinimax plain(root.getTurn(), 6, Agent::WON);
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("code " + std::to_string(code) + ", seed " + std::to_string(seed));
            State expected = root;
            const State::Move move = expected.getMove(plain.choose(code, seed));
            EXPECT_EQ(Agent(seed).chooseMove(root, DEFAULT_STRENGTH), move);
            EXPECT_EQ(Agent(seed).chooseMove(root), move);
        }
    }
}

// An agent made for a fixed depth, as the match's tests make one, plays every turn to that
// depth, whatever the strength asked for.
TEST(Strength, AFixedDepthOverridesTheStrength) {
    const State root = stateOf(pos::MOVING_WHITE);
    for (const int depth : {1, 4}) {
        PlainMinimax plain(root.getTurn(), depth, Agent::WON);
        for (const int strength : {1, 3, 5}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", strength " +
                         std::to_string(strength));
            State expected = root;
            const State::Move move = expected.getMove(plain.choose(root.serialize(), 7u));
            Agent agent(7, depth);
            EXPECT_EQ(agent.chooseMove(root, strength), move);
            EXPECT_EQ(agent.depthReached(), depth);
        }
    }
}

// Strength 1 plays a quarter of its turns at random, with no search; the others none.
TEST(Strength, OnlyTheWeakestPlaysTurnsAtRandom) {
    constexpr int TURNS = 400;
    const std::int64_t code = pos::MOVING_WHITE;
    for (const int strength : {1, 2, 3}) {
        SCOPED_TRACE("strength " + std::to_string(strength));
        const StrengthSettings& settings = strengthSettings(strength);
        int random = 0;
        for (std::uint32_t seed = 1; seed <= TURNS; ++seed) {
            Agent agent(seed);
            agent.choose(code, settings);
            if (agent.depthReached() == 0)
                ++random;
            else
                EXPECT_EQ(agent.depthReached(), settings.depth);
        }
        const int expected = TURNS * settings.randomPercent / 100;
        EXPECT_NEAR(random, expected, TURNS / 20);
    }
}

// The budget ends the deepening: no search runs on past it, and one that it halts before it has
// proved a later turn better is dropped for the one before it.
TEST(Strength, ABudgetEndsTheDeepeningWithATurnOfItsLastFinishedSearch) {
    const std::int64_t code = pos::MOVING_WHITE;
    const std::set<std::int64_t> successors = stateOf(code).getAllNextState();
    {
        SCOPED_TRACE("a budget of 1 ms");
        Agent agent(1);
        const std::int64_t chosen =
            agent.choose(code, {Agent::MAX_DEPTH, std::chrono::milliseconds{1}, 0});
        EXPECT_TRUE(successors.contains(chosen));
        EXPECT_GE(agent.depthReached(), 1);
        EXPECT_LT(agent.depthReached(), Agent::MAX_DEPTH);
    }
    {
        // The search is held at a state until its budget has passed for certain; the clock is
        // read every 1,024 states, so it ends soon after. The state comes before the first look
        // at the clock within a search, and before that search has valued any turn above the
        // first, so that it proves none better.
        SCOPED_TRACE("a budget that passes within a search");
        constexpr std::uint64_t AT = 1'000;
        const StrengthSettings settings{Agent::MAX_DEPTH, std::chrono::seconds{1}, 0};
        Agent agent(1);
        int finishedWhenHeld = 0;
        agent.setExpansionHook(AT, [&] {
            finishedWhenHeld = agent.depthReached();
            std::this_thread::sleep_for(settings.budget);
        });
        const std::int64_t chosen = agent.choose(code, settings);
        EXPECT_TRUE(successors.contains(chosen));
        EXPECT_GE(finishedWhenHeld, 1);
        EXPECT_EQ(agent.depthReached(), finishedWhenHeld);
        EXPECT_GE(agent.expandedStates(), AT);
        EXPECT_LE(agent.expandedStates(), AT + 1'024);
        EXPECT_FALSE(agent.isStopped());
        // The same deepening, stopped by its depth limit at the last search that finished,
        // chooses the same turn.
        StrengthSettings finished = settings;
        finished.depth = finishedWhenHeld;
        EXPECT_EQ(Agent(1).choose(code, finished), chosen);
    }
}

// A search that the budget halts still counts when it had proved a later turn better than the
// one the search before chose: that turn is played, valued at the halted search's depth.
// Otherwise the turn of the deepest finished search is played. The budget is ended at a chosen
// state, and the search before is the same deepening stopped by its depth limit instead: both
// search alike up to it.
TEST(Strength, TheBudgetPlaysATurnAHaltedSearchProvedBetter) {
    struct Case {
        const char* name;
        std::int64_t code;
        std::uint64_t at;  // the state at which the budget ends
    };
    const Case cases[] = {
        {"moving, White to move, early in a search", pos::MOVING_WHITE, 60'000},
        {"moving, White to move, after a better turn was proved", pos::MOVING_WHITE, 115'000},
        {"moving, White to move, later in the same search", pos::MOVING_WHITE, 130'000},
        {"moving, Black to move", pos::MOVING_BLACK, 60'000},
        {"placing, the 16th piece", pos::PLACING_16, 60'000},
    };
    // Strength 5's budget as the hint spends it, without the extension for a side hemmed in:
    // the states above were chosen for that search.
    StrengthSettings settings = Advisor::hintSettings();
    settings.budget = std::chrono::seconds{60};  // ended by the test, never by the clock
    settings.endgameTables = false;
    // The value at `depth` of the root's successor `next`, from a search of its own.
    const auto valueAt = [&settings](std::int64_t next, int depth) {
        StrengthSettings fixed = settings;
        fixed.depth = depth - 1;
        fixed.budget = std::chrono::milliseconds{0};
        Agent agent(1);
        agent.choose(next, fixed);
        return -agent.rootValue();
    };
    int laterTurns = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent agent(1);
        int finished = 0;
        agent.setExpansionHook(c.at, [&agent, &finished] {
            finished = agent.depthReached();
            agent.expireBudget();
        });
        const std::int64_t chosen = agent.choose(c.code, settings);
        ASSERT_GE(finished, 2);

        StrengthSettings limited = settings;
        limited.depth = finished;
        Agent before(1);
        const std::int64_t chosenBefore = before.choose(c.code, limited);
        ASSERT_EQ(before.depthReached(), finished);
        if (chosen == chosenBefore) {
            EXPECT_EQ(agent.depthReached(), finished);
            EXPECT_EQ(agent.rootValue(), before.rootValue());
            continue;
        }
        ++laterTurns;
        const int halted = finished + 1;
        EXPECT_EQ(agent.depthReached(), halted);
        EXPECT_EQ(agent.rootValue(), valueAt(chosen, halted));
        EXPECT_GT(agent.rootValue(), valueAt(chosenBefore, halted));
    }
    EXPECT_GE(laterTurns, 1) << "no halted search proved a later turn better";
}

// The search tests the stop at every state it expands above the last two depths and after
// every turn it tries, so after the state at which it was stopped it expands at most one more.
constexpr std::uint64_t AFTER_THE_STOP = 1;

// The stops come before the search first looks at the clock, at its 1,024th state, so that
// they come within the search however slow the machine.
TEST(Strength, StopEndsTheDeepestSearchAtOnce) {
    const State root = stateOf(pos::MOVING_WHITE);
    for (const std::uint64_t at : {1u, 2u, 50u, 500u, 1'000u}) {
        SCOPED_TRACE("stopped at state " + std::to_string(at));
        Agent agent(1);
        agent.setExpansionHook(at, [&agent] { agent.stop(); });
        EXPECT_TRUE(agent.chooseMove(root, MAX_STRENGTH).empty());
        EXPECT_TRUE(agent.isStopped());
        EXPECT_GE(agent.expandedStates(), at);
        EXPECT_LE(agent.expandedStates(), at + AFTER_THE_STOP);
        EXPECT_EQ(agent.getNextMove(root, MAX_STRENGTH), -1);
    }
}

// As a match stops its computer, on another thread, while strength 5 searches.
TEST(StopFromAnotherThread, EndsTheDeepestSearchAtOnce) {
    const State root = stateOf(pos::MOVING_WHITE);
    constexpr std::uint64_t AT = 1'000;  // before the first look at the clock
    Agent agent(1);
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    agent.setExpansionHook(AT, [&agent, &held] {
        held = true;
        // The bound only keeps a stop that is never seen from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!agent.isStopped() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    });
    State::Move move = {0};
    std::thread searcher([&] {
        move = agent.chooseMove(root, MAX_STRENGTH);
        done = true;
    });
    // A search that ended without reaching the state would leave the wait: the checks fail.
    while (!held && !done)
        std::this_thread::yield();
    agent.stop();
    searcher.join();
    EXPECT_TRUE(held);
    EXPECT_TRUE(move.empty());
    EXPECT_LE(agent.expandedStates(), AT + AFTER_THE_STOP);
}

}  // namespace
}  // namespace Tolvane::testing
