#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ai/position.h"
#include "positions.h"
#include "rules/rules.h"
#include "selfplay_games.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;

// Positions of seeded random games through all three phases, each checked against State.
class PositionAgainstState : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With `every` at 1, the position before each turn is kept, at most 90 for each of the 60
        // games. Finished positions are left out, because a game's loop stops on them.
        codes_ = new std::vector<std::int64_t>(randomGamePositions(99, 60, 1));
    }
    static void TearDownTestSuite() { delete codes_; }
    static std::vector<std::int64_t>* codes_;
};
std::vector<std::int64_t>* PositionAgainstState::codes_ = nullptr;

TEST_F(PositionAgainstState, CodesAndCanonicalCodesAgree) {
    int flying = 0;
    for (const std::int64_t code : *codes_) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Position position = Position::fromCode(code);
        const State state = stateOf(code);
        ASSERT_EQ(position.code(), code);
        ASSERT_EQ(canonical(position).code, state.getUniqueState());
        // The image has the canonical code as its own code.
        ASSERT_EQ(canonical(position).image.code(), state.getUniqueState());
        ASSERT_EQ(position.isMoving(), state.isMovingPhase());
        ASSERT_EQ(position.ownCount(), state.count(state.getTurn()));
        // Adds 1 only when the side to move is the one with three pieces; a flying opponent does
        // not count.
        flying += position.isMoving() && position.ownCount() == 3;
    }
    EXPECT_GT(flying, 10) << "the games reach flying";
}

TEST_F(PositionAgainstState, TurnsLeadToTheSuccessorsInCandidateOrder) {
    std::array<PackedTurn, MAX_TURNS> turns{};
    for (const std::int64_t code : *codes_) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Position position = Position::fromCode(code);
        State state = stateOf(code);
        const int count = position.turns(turns.data());

        std::set<std::int64_t> successors;
        bool plain = false;
        bool removal = false;
        for (int i = 0; i < count; ++i) {
            const std::int64_t next = canonical(position.after(turns[i])).code;
            // The first turn to a successor is the move State extracts for it.
            if (successors.insert(next).second) {
                State::Move move;
                if (turns[i].from >= 0) move.push_back(turns[i].from);
                move.push_back(turns[i].to);
                if (turns[i].removed >= 0) move.push_back(turns[i].removed);
                ASSERT_EQ(state.getMove(next), move);
            }
            (turns[i].removed >= 0 ? removal : plain) = true;
        }
        ASSERT_EQ(successors, state.getAllNextState());
        const Position::TurnKinds kinds = position.turnKinds();
        EXPECT_EQ(kinds.plain, plain);
        EXPECT_EQ(kinds.removal, removal);
    }
}

// The search's generator is the rules' own list of turns, turn for turn and in the same order,
// on every position of the games the computer played against itself and of seeded random play.
TEST_F(PositionAgainstState, TurnsAreTheRulesLegalTurns) {
    std::vector<std::int64_t> codes = selfplayPositions();
    ASSERT_GT(codes.size(), 300u) << "the played games are read";
    codes.insert(codes.end(), codes_->begin(), codes_->end());
    std::array<PackedTurn, MAX_TURNS> packed{};
    for (const std::int64_t code : codes) {
        SCOPED_TRACE("code " + std::to_string(code));
        const int count = Position::fromCode(code).turns(packed.data());
        std::vector<Turn> turns;
        for (int i = 0; i < count; ++i)
            turns.push_back({packed[i].from, packed[i].to, packed[i].removed});
        ASSERT_EQ(turns, rules::legalTurns(stateOf(code)));
    }
}

TEST(Position, MillAgainstASideWithoutPiecesGivesNoTurn) {
    // White closes 0-1-2 by placing on 2, but Black has nothing to remove.
    const Position position = Position::fromCode(codeOf({0, 1}, {}, WHITE, 4));
    std::array<PackedTurn, MAX_TURNS> turns{};
    const int count = position.turns(turns.data());
    for (int i = 0; i < count; ++i)
        EXPECT_NE(turns[i].to, 2);
    EXPECT_EQ(count, 21);
    EXPECT_TRUE(position.turnKinds().plain);
    EXPECT_FALSE(position.turnKinds().removal);
}

}  // namespace
}  // namespace Tolvane::testing
