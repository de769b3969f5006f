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
#include "rules/notation.h"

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
    PlainMinimax plain(Side::Black, GAME_DEPTH);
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
    PlainMinimax plain(Side::Black, GAME_DEPTH);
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

// Positions from games that strength 5 lost by blockade, where the whole-board search of the
// depth named, with strength 4's weights, walked into a loss that a search of nine turns
// counting pieces proves (the blockade, or two pieces left), and sees it once a side hemmed in
// is searched deeper.
TEST(Search, SeesABlockadeComingBeyondItsDepthLimit) {
    const struct {
        const char* name;
        const char* record;  // the game up to the position
        int depth;
    } cases[] = {
        {"White's first step, eight pieces against seven",
         "1. d6 b4 2. f4 d2 3. g7 e4 4. b2 d3 5. f6 d1xd6 6. d6 d7 7. b6xb4 b4 8. f2xb4 b4 9. e5 "
         "d5",
         3},
        {"Black's 25th step, eight pieces against nine",
         "1. b4 f4 2. d2 g1 3. d6 a7 4. d5 d7 5. g7 e4 6. b2 b6 7. f2xb6 b6 8. g4 d1 9. a1 c4 "
         "10. a1-a4 e4-e5 11. d5-c5 e5-e4 12. c5-d5 e4-e5 13. d5-c5 e5-e4 14. c5-d5 e4-e5 "
         "15. d5-c5 e5-e4 16. d2-d3 d1-d2 17. d3-e3 g1-d1 18. g4-g1 f4-g4 19. f2-f4 d1-a1 "
         "20. g1-d1 g4-g1 21. g7-g4 d7-g7 22. d6-d7 b6-d6 23. b4-b6 c4-b4 24. c5-c4 d6-f6 "
         "25. b6-d6",
         4},
        {"Black's 49th step, five pieces against eight",
         "1. f4 b4 2. d2 a1 3. d6 g1 4. d1 d3 5. f6 f2 6. b6xd3 d3 7. e4 g4 8. g7 d7 9. a4 e3 "
         "10. e4-e5 b4-c4 11. a4-b4 c4-c3xd1 12. d6-d5 g1-d1 13. d5-d6xd1 c3-c4 14. d2-b2xa1 "
         "f2-d2 15. e5-e4 d3-c3 16. e4-e5 e3-e4 17. f4-f2 e4-f4 18. b4-a4 c4-b4 19. a4-a1 c3-c4 "
         "20. e5-e4 c4-c5 21. a1-d1 c5-d5 22. e4-e5 d7-a7 23. d6-d7 d5-d6 24. e5-e4 a7-a4 "
         "25. d1-a1 d2-d3 26. a1-d1 d3-d2 27. d7-a7 g4-g1 28. a7-d7 g1-g4 29. d1-a1 d2-d3 "
         "30. a1-d1 d3-d2 31. d7-a7 g4-g1 32. g7-g4 d6-d5 33. a7-d7 d5-d6 34. e4-e3 a4-a1 "
         "35. e3-d3 a1-a4 36. d3-c3 b4-c4 37. b2-b4 a4-a7 38. b4-a4 c4-b4 39. c3-c4 d2-d3 "
         "40. f2-d2 d3-e3 41. d2-d3 f4-f2 42. f6-f4 f2-d2 43. f4-e4 d2-f2 44. g4-f4 f2-d2 "
         "45. e4-e5 e3-e4 46. e5-d5 d2-b2 47. d1-d2 e4-e5 48. d5-c5 g1-d1 49. d3-c3xd1",
         5},
    };
    const auto provenLost = [](std::int64_t chosen) {
        State after;
        after.deserialize(chosen);
        if (after.isTerminal()) return false;  // the opponent has lost
        Agent proof(1);
        proof.minimax(chosen, 9);
        return proof.rootValue() >= Agent::DECIDED;  // the opponent wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordReading reading = readRecord(c.record, State());
        ASSERT_EQ(reading.error, "");
        State position;
        for (const Turn& turn : reading.turns)
            position = rules::apply(position, turn);
        const std::int64_t code = position.serialize();
        // Strength 4's weights, with which it searches a side hemmed in deeper.
        StrengthSettings settings{c.depth, std::chrono::milliseconds{0}, 0,
                                  Evaluation::WHOLE_BOARD};
        settings.weights = &SIX_TURN_WEIGHTS;
        Agent agent(1);
        EXPECT_FALSE(provenLost(agent.choose(code, settings)));
        // The position is a trap at that depth: searched as before, the loss is not seen.
        settings.extendHemmed = false;
        EXPECT_TRUE(provenLost(agent.choose(code, settings)));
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
    PlainMinimax whiteRoot(Side::White, GAME_DEPTH);
    PlainMinimax blackRoot(Side::Black, GAME_DEPTH);
    const auto plainFor = [&](std::int64_t code) -> PlainMinimax& {
        return stateOf(code).getTurn() == Side::White ? whiteRoot : blackRoot;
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

// One agent serves both sides of a match, which may play at strengths of either evaluation,
// and strength 4 weighs the whole board with a table of its own, strength 5 and the hint with
// the program's: a value stored under one evaluation or table never answers a search under
// another. Each change of the sequence switches one of them.
TEST(Search, SearchesOfOneAgentWithOtherEvaluationsOrWeightsKeepTheirValuesApart) {
    const std::vector<std::int64_t> codes = {pos::MOVING_WHITE, pos::MOVING_BLACK, pos::PLACING_16,
                                             pos::WHITE_CAN_BLOCKADE};
    const struct {
        const char* name;
        Evaluation evaluation;
        const EvaluationWeights* weights;
    } sequence[] = {
        {"material", Evaluation::MATERIAL, &EVALUATION_WEIGHTS},
        {"whole board, own weights", Evaluation::WHOLE_BOARD, &EVALUATION_WEIGHTS},
        {"material", Evaluation::MATERIAL, &EVALUATION_WEIGHTS},
        {"whole board, six-turn weights", Evaluation::WHOLE_BOARD, &SIX_TURN_WEIGHTS},
        {"whole board, own weights", Evaluation::WHOLE_BOARD, &EVALUATION_WEIGHTS},
        {"whole board, six-turn weights", Evaluation::WHOLE_BOARD, &SIX_TURN_WEIGHTS},
    };
    Agent agent(5);
    for (const int limit : {2, 3, 4}) {
        for (const std::int64_t code : codes) {
            for (const auto& step : sequence) {
                SCOPED_TRACE(describe(code, limit) + ", " + step.name);
                PlainMinimax plain(stateOf(code).getTurn(), limit, Agent::WON, step.evaluation,
                                   step.weights);
                StrengthSettings settings{limit, std::chrono::milliseconds{0}, 0, step.evaluation};
                settings.weights = step.weights;
                agent.choose(code, settings);
                EXPECT_EQ(agent.rootValue(), plain.rootValue(code));
            }
        }
    }
}

}  // namespace
}  // namespace Tolvane::testing
