// The advice behind the hint and the judge: the best turn with its proven distance, checked
// against the plain minimax, and the marks a turn played earns.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ai/advisor.h"
#include "ai/agent.h"
#include "plain_minimax.h"
#include "rules/notation.h"
#include "rules/point_names.h"

namespace Tolvane {
namespace {

int at(const char* name) {
    return pointFromName(name);
}

State position(std::initializer_list<const char*> white, std::initializer_list<const char*> black,
               int turn, int placed) {
    State state;
    for (const char* p : white)
        state.setBoard(at(p), Global::WHITE);
    for (const char* p : black)
        state.setBoard(at(p), Global::BLACK);
    if (turn == Global::BLACK) state.incTurn();
    for (int i = 0; i < placed; ++i)
        state.incPiecesPlaced();
    return state;
}

TEST(Advisor, NamesTheMillToClose) {
    // White must place g7 into a7-d7-g7 now and take a1 or d1, or Black closes a1-d1-g1 first.
    const State mill = position({"a7", "d7"}, {"a1", "d1"}, Global::WHITE, 4);
    Advisor advisor(3);
    const std::optional<Advisor::Advice> advice = advisor.best(mill);
    ASSERT_TRUE(advice);
    const std::string turn = writeTurn(advice->turn);
    EXPECT_TRUE(turn == "g7xa1" || turn == "g7xd1") << turn;
}

// Proven positions: the distance the advice names is the plain minimax's of the same depth, and
// the turn it names keeps that value.
TEST(Advisor, NamesAProvenTurnAndItsDistanceAsThePlainMinimaxDoes) {
    const struct {
        const char* name;
        State state;
        int depth;
        const char* verdict;
    } cases[] = {
        // White closes g7-g4-g1 and takes Black down to two.
        {"a mill takes Black to two",
         position({"g7", "g4", "d1", "a4"}, {"a7", "b6", "d6"}, Global::WHITE, 18), 4, "wins in 1"},
        // Whatever Black does, White closes a7-d7-g7 or d3-d2-d1 and takes Black down to two.
        {"two threats cannot both be held",
         position({"a7", "d7", "g4", "d3", "d2", "a1"}, {"c5", "f4", "b2"}, Global::BLACK, 18), 4,
         "loses in 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Advisor advisor(c.depth);
        const std::optional<Advisor::Advice> advice = advisor.best(c.state);
        ASSERT_TRUE(advice);
        const std::int64_t root = c.state.serialize();
        testing::PlainMinimax plain(c.state.getTurn(), c.depth, Agent::WON);
        const int expected = plain.rootValue(root);
        EXPECT_EQ(advice->value, expected);
        EXPECT_EQ(Advisor::verdict(advice->value), c.verdict);
        const std::int64_t next = rules::apply(c.state, advice->turn).getUniqueState();
        EXPECT_EQ(plain.successorValues(root).at(next), expected) << writeTurn(advice->turn);
    }
}

TEST(Advisor, MarksCompareTheTurnWithTheBest) {
    const int won = Agent::WON;
    const int piece = Agent::PIECE_VALUE;
    const struct {
        const char* name;
        int best;
        int played;
        Advisor::Mark mark;
    } cases[] = {
        {"as good as the best", 2 * piece, 2 * piece, Advisor::Mark::NONE},
        {"less than a piece worse", 2 * piece, 2 * piece - (piece - 1) / 2, Advisor::Mark::NONE},
        {"a piece worse", 2 * piece, piece, Advisor::Mark::DUBIOUS},
        {"into a proven loss", 0, -(won - 4), Advisor::Mark::BLUNDER},
        {"a proven win let go", won - 3, 3 * piece, Advisor::Mark::BLUNDER},
        {"a slower win", won - 1, won - 5, Advisor::Mark::NONE},
        {"a quicker loss when all is lost", -(won - 6), -(won - 2), Advisor::Mark::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Advisor::markOf(c.best, c.played), c.mark);
    }
}

TEST(Advisor, JudgesTurnsPlayed) {
    // Black has two on the left column and threatens a4; White must block it.
    const State threat = position({"d7", "f6"}, {"a7", "a1"}, Global::WHITE, 4);
    // Black flies with three; taking a1 leaves White's d1 and d3 to fly to d2 and take Black to
    // two, taking d3 leaves a1 and d1 to fly to g1.
    const State flight = position({"a1", "d1", "d3", "f6"}, {"a7", "d7", "g4"}, Global::BLACK, 18);
    const struct {
        const char* name;
        State state;
        const char* turn;
        Advisor::Mark mark;
    } cases[] = {
        {"the block", threat, "a4", Advisor::Mark::NONE},
        {"a mill handed to the opponent", threat, "g1", Advisor::Mark::DUBIOUS},
        {"into a proven loss", flight, "g4-g7xa1", Advisor::Mark::BLUNDER},
        {"the other proven loss", flight, "g4-g7xd3", Advisor::Mark::BLUNDER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TurnReading reading = readTurn(c.turn, c.state);
        ASSERT_TRUE(reading.turn) << reading.error;
        Advisor advisor(4);
        const std::optional<Advisor::Mark> mark = advisor.judge(c.state, *reading.turn);
        ASSERT_TRUE(mark);
        EXPECT_EQ(Advisor::text(*mark), Advisor::text(c.mark));
    }
}

TEST(Advisor, AQuestionMarkNeedsThePieceOneTurnShallowerToo) {
    // Black's c3-d3 is a piece worse than the best four turns deep but not three, and a search
    // eight deep finds it less than a piece worse: a swing of the evaluation from one depth to
    // the next, which the judge leaves unmarked.
    const State swing =
        position({"g7", "d5", "c4", "g4", "e3", "d2", "f2", "a1"},
                 {"b6", "d6", "b4", "e4", "f4", "c3", "b2", "d1", "g1"}, Global::BLACK, 18);
    const TurnReading reading = readTurn("c3-d3", swing);
    ASSERT_TRUE(reading.turn) << reading.error;
    const auto loss = [&](Advisor& advisor, int depth) -> std::optional<int> {
        const std::optional<Advisor::Advice> best = advisor.best(swing);
        const std::optional<int> played = advisor.valueOf(swing, *reading.turn, depth);
        if (!best || !played) return std::nullopt;
        return best->value - *played;
    };
    Advisor four(4);
    Advisor eight(8);
    const std::optional<int> lossAtFour = loss(four, 4);
    const std::optional<int> lossAtEight = loss(eight, 8);
    ASSERT_TRUE(lossAtFour && lossAtEight);
    EXPECT_GE(*lossAtFour, Agent::PIECE_VALUE);
    EXPECT_LT(*lossAtEight, Agent::PIECE_VALUE);
    const std::optional<Advisor::Mark> mark = four.judge(swing, *reading.turn);
    ASSERT_TRUE(mark);
    EXPECT_EQ(Advisor::text(*mark), "");
}

TEST(Advisor, TheBestTurnIsUnmarked) {
    const State flight = position({"a1", "d1", "d3", "f6"}, {"a7", "d7", "g4"}, Global::BLACK, 18);
    Advisor advisor(4);
    const std::optional<Advisor::Advice> advice = advisor.best(flight);
    ASSERT_TRUE(advice);
    const std::optional<Advisor::Mark> mark = advisor.judge(flight, advice->turn);
    ASSERT_TRUE(mark);
    EXPECT_EQ(*mark, Advisor::Mark::NONE) << writeTurn(advice->turn);
}

// The game's judge values a turn by the rule that found the best turn, the hint's for a side
// hemmed in, so that the best turn is worth there what the best search found. At White's first
// step of a game lost by blockade, three turns searched without a hemmed side's extension choose
// a turn behind which the extension finds the loss: valued with it, the judge's own best turn
// would be a blunder, and its searches of flying endings could run for minutes.
TEST(Advisor, TheGameValuesATurnByTheRuleThatFoundTheBest) {
    const RecordReading reading = readRecord(
        "1. d6 b4 2. f4 d2 3. g7 e4 4. b2 d3 5. f6 d1xd6 6. d6 d7 7. b6xb4 b4 "
        "8. f2xb4 b4 9. e5 d5",
        State());
    ASSERT_EQ(reading.error, "");
    State start;
    for (const Turn& turn : reading.turns)
        start = rules::apply(start, turn);
    for (const int depth : {3, 4}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        StrengthSettings fixed = Advisor::hintSettings();
        fixed.depth = depth;
        fixed.budget = std::chrono::milliseconds{0};
        Agent agent(1);
        const std::int64_t chosen = agent.choose(start.serialize(), fixed);
        State from = start;
        const Turn best = turnOfClicks(from.getMove(chosen), false);
        Advisor game;
        EXPECT_EQ(game.valueOf(start, best, depth), agent.rootValue()) << writeTurn(best);
    }
}

TEST(Advisor, AStoppedSearchGivesNoAdvice) {
    Advisor advisor(4);
    advisor.stop();
    EXPECT_FALSE(advisor.best(State()));
    advisor.resume();
    EXPECT_TRUE(advisor.best(position({"a7", "d7"}, {"b4", "f4"}, Global::WHITE, 4)));
}

}  // namespace
}  // namespace Tolvane
