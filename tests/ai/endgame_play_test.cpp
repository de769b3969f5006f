// The computer, the hint and the judge in the endgame tables' positions: strengths 4 and 5 and
// the advice play and value them exactly, the weaker strengths as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ai/advisor.h"
#include "ai/agent.h"
#include "endgame_tables.h"
#include "positions.h"
#include "rules/notation.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;

// Positions of three against three, White or Black to move: the first `each` of each result
// that a walk through the table meets, and of wins and losses beyond `beyond` plies as many.
std::vector<std::int64_t> tablePositions(int each, int beyond) {
    const EndgameTable* table = testTables().table(3, 3);
    std::vector<std::int64_t> codes;
    int counts[5] = {};
    for (const TablePosition& at : everyNth(*table, 41)) {
        const TableValue value = table->at(at.index);
        const int kind = static_cast<int>(value.result) + (value.plies > beyond ? 2 : 0);
        if (counts[kind] >= each) continue;
        ++counts[kind];
        codes.push_back(
            codeOfMasks(at.own, at.other, codes.size() % 2 == 0 ? Side::White : Side::Black));
    }
    return codes;
}

std::string describe(std::int64_t code) {
    const TableValue value = *tableValueOf(testTables(), code);
    const char* result = value.result == TableResult::WON    ? "won"
                         : value.result == TableResult::LOST ? "lost"
                                                             : "drawn";
    return "code " + std::to_string(code) + ", " + result + " in " + std::to_string(value.plies);
}

// The value of the position after a turn, from the side that played it: the table's value
// for the opponent, turned round and one turn further.
TableValue valueAfter(std::int64_t successor) {
    const TableValue next = *tableValueOf(testTables(), successor);
    switch (next.result) {
        case TableResult::WON:
            return {TableResult::LOST, next.plies + 1};
        case TableResult::LOST:
            return {TableResult::WON, next.plies + 1};
        case TableResult::DRAWN:
            break;
    }
    return {};
}

TEST(EndgamePlay, StrengthsFourAndFivePlayTheTablesPerfectly) {
    for (const int strength : {4, 5}) {
        for (const std::int64_t code : tablePositions(3, 9)) {
            SCOPED_TRACE("strength " + std::to_string(strength) + ", " + describe(code));
            Agent agent(7);
            agent.setEndgameTables(&testTables());
            const std::int64_t chosen = agent.choose(code, strengthSettings(strength));
            // The quickest win, the slowest loss, or a draw held: the turn keeps the value.
            EXPECT_EQ(valueAfter(chosen), *tableValueOf(testTables(), code));
        }
    }
}

TEST(EndgamePlay, StrengthsOneToThreeIgnoreTheTables) {
    for (const int strength : {1, 2, 3}) {
        for (const std::int64_t code : tablePositions(1, 9)) {
            SCOPED_TRACE("strength " + std::to_string(strength) + ", " + describe(code));
            Agent with(11);
            with.setEndgameTables(&testTables());
            Agent without(11);
            EXPECT_EQ(with.choose(code, strengthSettings(strength)),
                      without.choose(code, strengthSettings(strength)));
            EXPECT_EQ(with.rootValue(), without.rootValue());
        }
    }
}

// Three against four, the side of three to move: outside the tables tested, but a mill takes
// it into three against three, whose value the search takes at its leaves, however far beyond
// its depth the game is decided.
TEST(EndgamePlay, TheSearchTakesTableValuesAtItsLeaves) {
    int checked = 0;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Three scattered pieces and four of the opponent's, two of them on a line with the
        // third point free, so that the side of three can close a mill by flying.
        std::mt19937 rng(seed);
        std::vector<int> points(POINT_COUNT);
        std::iota(points.begin(), points.end(), 0);
        std::shuffle(points.begin(), points.end(), rng);
        const Line line = State::lines_[seed % 16];
        Mask own = bitOf(line[0]) | bitOf(line[1]);
        Mask other = 0;
        for (const int p : points) {
            if (p == line[2] || ((own | other) >> p & 1)) continue;
            if (bitCount(own) < 3)
                own |= bitOf(p);
            else if (bitCount(other) < 4)
                other |= bitOf(p);
        }
        const std::int64_t code = codeOfMasks(own, other, Side::White);
        // The best that a mill can do, by the tables: the quickest win after a removal.
        State root;
        root.deserialize(code);
        int quickest = -1;
        for (const std::int64_t next : root.getAllNextState())
            if (const std::optional<TableValue> value = tableValueOf(testTables(), next);
                value && value->result == TableResult::LOST &&
                (quickest < 0 || value->plies < quickest))
                quickest = value->plies;
        if (quickest < 2) continue;  // no mill that wins, or one that the search sees anyway
        ++checked;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", a win in " + std::to_string(quickest + 1) +
                     " plies by a mill");
        Agent agent(3);
        agent.setEndgameTables(&testTables());
        const StrengthSettings oneTurn{1, std::chrono::milliseconds{0}, 0, Evaluation::WHOLE_BOARD,
                                       true};
        agent.choose(code, oneTurn);
        EXPECT_EQ(agent.rootValue(), Agent::WON - (quickest + 1));
    }
    EXPECT_GT(checked, 0);
}

TEST(EndgamePlay, TheHintGivesTheTablesVerdict) {
    Advisor advisor(0, &testTables());
    for (const std::int64_t code : tablePositions(3, 9)) {
        SCOPED_TRACE(describe(code));
        const TableValue value = *tableValueOf(testTables(), code);
        const std::optional<Advisor::Advice> advice = advisor.best(stateOf(code));
        ASSERT_TRUE(advice);
        const std::string expected =
            value.result == TableResult::WON    ? "wins in " + std::to_string((value.plies + 1) / 2)
            : value.result == TableResult::LOST ? "loses in " + std::to_string(value.plies / 2)
                                                : "";
        EXPECT_EQ(Advisor::verdict(advice->value), expected);
    }
}

// Every turn of a few positions of each result: `??` exactly where the turn lets a win go or
// turns a draw into a loss, and no other mark, since every value is exact.
TEST(EndgamePlay, TheJudgeMarksExactlyTheTurnsThatWorsenTheTablesValue) {
    Advisor advisor(0, &testTables());
    for (const std::int64_t code : tablePositions(2, 9)) {
        const State start = stateOf(code);
        const TableValue before = *tableValueOf(testTables(), code);
        State walk = start;
        for (const std::int64_t next : walk.getAllNextState()) {
            State from = start;
            const Turn turn = turnOfClicks(from.getMove(next), false);
            SCOPED_TRACE(describe(code) + ", " + writeTurn(turn));
            const TableValue after = valueAfter(next);
            const bool worse =
                (before.result == TableResult::WON && after.result != TableResult::WON) ||
                (before.result == TableResult::DRAWN && after.result == TableResult::LOST);
            const std::optional<Advisor::Mark> mark = advisor.judge(start, turn);
            ASSERT_TRUE(mark);
            EXPECT_EQ(*mark, worse ? Advisor::Mark::BLUNDER : Advisor::Mark::NONE);
        }
    }
}

}  // namespace
}  // namespace Tolvane::testing
