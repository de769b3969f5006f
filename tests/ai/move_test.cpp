#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "plain_minimax.h"
#include "positions.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
namespace pos = positions;

constexpr int COMPUTER = DEFAULT_STRENGTH;  // the six-turn search

// Plays clicks on a match's State as the turn rules do, through the State setters, and says
// whether a click was one the rules accept.
class Table {
public:
    explicit Table(State state) : state_(state), side_(state.getTurn()) {}

    bool click(int point) {
        const int turn = pieceOf(state_.getTurn());
        if (state_.getRemoveOpponent()) {
            const std::vector<int> removable = state_.getRemovable();
            if (std::find(removable.begin(), removable.end(), point) == removable.end())
                return false;
            state_.setBoard(point, EMPTY);
            state_.setRemoveOpponent(false);
            state_.incTurn();
            return true;
        }
        if (state_.isPlacingPhase()) {
            if (state_.getBoardAt(point) != EMPTY) return false;
            state_.setBoard(point, turn);
            finishStep(point);
            state_.incPiecesPlaced();
            return true;
        }
        if (selected_ == -1) {
            if (state_.getBoardAt(point) != turn) return false;
            selected_ = point;
            return true;
        }
        const bool flying = state_.count(turn) == 3;
        if (state_.getBoardAt(point) != EMPTY) return false;
        if (!flying && !state_.areAdjacent(selected_, point)) return false;
        state_.setBoard(point, turn);
        state_.setBoard(selected_, EMPTY);
        selected_ = -1;
        finishStep(point);
        return true;
    }

    bool turnPassed() const { return state_.getTurn() != side_; }
    const State& state() const { return state_; }

private:
    void finishStep(int point) {
        if (state_.checkMill(point))
            state_.setRemoveOpponent(true);
        else
            state_.incTurn();
    }

    State state_;
    Side side_;
    int selected_ = -1;
};

// The clicks of one computer turn, asked of `agent` the way the match asks them.
std::vector<int> playTurn(Agent& agent, Table& table) {
    std::vector<int> clicks;
    while (!table.turnPassed() && clicks.size() < 4) {
        const int point = agent.getNextMove(table.state(), COMPUTER);
        clicks.push_back(point);
        if (!table.click(point)) {
            ADD_FAILURE() << "the turn rules reject click " << point;
            break;
        }
    }
    return clicks;
}

TEST(NextMove, InitialStatePlacesOnTheLowestPointOfAClass) {
    const std::set<int> lowestOfClass = {0, 1, 3, 4, 6, 7};
    std::set<int> firstPoints;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Agent agent(seed);
        Table table{State()};
        const std::vector<int> clicks = playTurn(agent, table);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_TRUE(lowestOfClass.contains(clicks[0])) << clicks[0];
        firstPoints.insert(clicks[0]);
    }
    // The six opening placements are worth the same, so the seed picks among them.
    EXPECT_GE(firstPoints.size(), 2u);
}

TEST(NextMove, HandsOutOneTurnOverSeveralCallsWithOneSearch) {
    struct Case {
        std::string name;
        std::int64_t code;
        std::size_t clicks;  // of every best move in the position
    };
    const std::vector<Case> cases = {
        {"placement that closes a mill", pos::PLACING_16, 2},
        {"plain move", pos::WHITE_CAN_BLOCKADE, 2},
        {"move that closes a mill", pos::WHITE_ONLY_MILL_MOVES, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State root = stateOf(c.code);
        {
            // Whatever the search picks among the best, it takes this many clicks.
            PlainMinimax plain(root.getTurn(), Agent::DEFAULT_DEPTH);
            const std::map<std::int64_t, int> values = plain.successorValues(c.code);
            int best = -1000;
            for (const auto& [next, value] : values)
                best = std::max(best, value);
            for (const auto& [next, value] : values) {
                if (value != best) continue;
                State probe = root;
                ASSERT_EQ(probe.getMove(next).size(), c.clicks);
            }
        }
        for (std::uint32_t seed : {1u, 3u}) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            Agent agent(seed);
            Table table(root);
            std::vector<int> clicks;
            std::size_t expanded = 0;
            std::uint64_t evaluated = 0;
            while (!table.turnPassed() && clicks.size() < 4) {
                const int point = agent.getNextMove(table.state(), COMPUTER);
                if (clicks.empty()) {
                    expanded = agent.expandedStates();
                    evaluated = agent.evaluatedStates();
                } else {
                    // No search between the calls of one turn.
                    EXPECT_EQ(agent.expandedStates(), expanded);
                    EXPECT_EQ(agent.evaluatedStates(), evaluated);
                }
                clicks.push_back(point);
                ASSERT_TRUE(table.click(point)) << "click " << point;
            }
            EXPECT_EQ(clicks.size(), c.clicks);
            // The turn played is the successor the search chose.
            PlainMinimax plain(root.getTurn(), Agent::DEFAULT_DEPTH);
            EXPECT_EQ(table.state().getUniqueState(), plain.choose(c.code, seed));

            // Later calls of a turn hand out the rest of the move whatever state they get.
            Agent twin(seed);
            std::vector<int> twinClicks = {twin.getNextMove(root, COMPUTER)};
            while (twinClicks.size() < clicks.size())
                twinClicks.push_back(twin.getNextMove(State(), COMPUTER));
            EXPECT_EQ(twinClicks, clicks);
            // Asked for the whole turn at once, the same seed chooses the same move.
            EXPECT_EQ(Agent(seed).chooseMove(root), clicks);

            // The move is used up: the opponent's turn starts a search of its own.
            Table reply(table.state());
            if (!State(table.state()).isTerminal()) {
                playTurn(agent, reply);
                EXPECT_EQ(agent.player(), root.getNextTurn());
                EXPECT_TRUE(reply.turnPassed());
            }
        }
    }
}

TEST(NextMove, StateWithoutTurnsThrows) {
    struct Case {
        std::string name;
        std::int64_t code;
        Side side;
    };
    const std::vector<Case> cases = {
        {"white hemmed in", pos::WHITE_BLOCKED, Side::White},
        {"black hemmed in", pos::BLACK_BLOCKED, Side::Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent agent(1);
        try {
            agent.getNextMove(stateOf(c.code), COMPUTER);
            ADD_FAILURE() << "no exception";
        } catch (const std::domain_error& error) {
            EXPECT_STREQ(error.what(), "Number of moves should be at least 1");
        }
        EXPECT_EQ(agent.player(), c.side);
        // Nothing is left to hand out: the next call searches its own state.
        Table table(stateOf(pos::WHITE_CAN_BLOCKADE));
        EXPECT_EQ(playTurn(agent, table).size(), 2u);
        EXPECT_EQ(agent.player(), Side::White);
    }
}

TEST(NextMove, PlayerSettingIsTheStrengthClampedToOneToFive) {
    // Strengths of fixed depth, so that the states a turn expands say which one played.
    struct Case {
        int setting;
        int strength;
    };
    const std::vector<Case> cases = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}};
    const State root = stateOf(pos::MOVING_BLACK);
    for (const Case& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting));
        Agent expected(9);
        const std::int64_t chosen = expected.choose(root.serialize(), strengthSettings(c.strength));
        Agent agent(9);
        Table table(root);
        while (!table.turnPassed())
            ASSERT_TRUE(table.click(agent.getNextMove(table.state(), c.setting)));
        EXPECT_EQ(table.state().getUniqueState(), chosen);
        EXPECT_EQ(agent.expandedStates(), expected.expandedStates());
    }
}

}  // namespace
}  // namespace Tolvane::testing
