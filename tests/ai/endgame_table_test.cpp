// The endgame tables: their numbering of positions, every value against the values of its
// successors as the rules give them, against the plain minimax where it proves a result, on
// every image of the board and with the colours exchanged, and known positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/endgame_table.h"
#include "endgame_tables.h"
#include "plain_minimax.h"
#include "positions.h"
#include "rules/point_names.h"

namespace Tolvane::testing {
namespace {

using Global::BLACK;
using Global::WHITE;

std::string describe(const EndgameTable& table, std::size_t index) {
    return std::to_string(table.mover()) + "v" + std::to_string(table.opponent()) + " index " +
           std::to_string(index);
}

std::string describe(TableValue value) {
    const char* result = value.result == TableResult::WON    ? "won"
                         : value.result == TableResult::LOST ? "lost"
                                                             : "drawn";
    return std::string(result) + " in " + std::to_string(value.plies);
}

// Every table of the program's groups up to the tested ones, with the tables themselves.
std::vector<const EndgameTable*> testedTables() {
    std::vector<const EndgameTable*> tables;
    for (const EndgameTables::Group group : EndgameTables::GROUPS)
        for (const auto& [mover, opponent] :
             {std::pair{group.larger, group.smaller}, std::pair{group.smaller, group.larger}})
            if (const EndgameTable* table = testTables().table(mover, opponent);
                table != nullptr && std::find(tables.begin(), tables.end(), table) == tables.end())
                tables.push_back(table);
    return tables;
}

// The image of `mask` under symmetry k of the board.
Mask imageOf(Mask mask, int k) {
    Mask image = 0;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (mask >> State::swaps_[static_cast<std::size_t>(k)][p] & 1) image |= bitOf(p);
    return image;
}

// The smallest of the images of a position, as one number: the side to move's points above
// its opponent's.
std::uint64_t smallestImageOf(Mask own, Mask other) {
    std::uint64_t smallest = ~std::uint64_t{0};
    for (int k = 0; k < 8; ++k)
        smallest = std::min(smallest, std::uint64_t{imageOf(own, k)} << 32 | imageOf(other, k));
    return smallest;
}

// Every position of three against three, each numbered as its images are and apart from the
// others: one index per position told apart, the one that the walk gives it, and as many
// indices as there are positions up to symmetry.
TEST(EndgameTable, NumbersEachPositionAndItsImagesAlike) {
    const EndgameTable table(3, 3);
    std::map<std::size_t, std::uint64_t> positionOf;  // index: the smallest image there
    table.forEach([&](std::size_t index, Mask own, Mask other) {
        positionOf[index] = smallestImageOf(own, other);
    });
    EXPECT_EQ(positionOf.size(), table.positions());
    std::vector<Mask> threes;
    for (Mask points = 0; points <= masks::ALL; ++points)
        if (bitCount(points) == 3) threes.push_back(points);
    std::set<std::uint64_t> apart;
    int wrong = 0;
    for (const Mask own : threes)
        for (const Mask other : threes) {
            if ((own & other) != 0) continue;
            const std::uint64_t smallest = smallestImageOf(own, other);
            apart.insert(smallest);
            const auto found = positionOf.find(table.index(own, other));
            if ((found == positionOf.end() || found->second != smallest) && ++wrong <= 3)
                ADD_FAILURE() << "own " << own << ", other " << other << " at index "
                              << table.index(own, other);
        }
    EXPECT_EQ(apart.size(), table.positions());
    // A sixth of the positions of three against three, C(24, 3) C(21, 3), is enough.
    EXPECT_LT(table.size(), std::size_t{2024} * 1330 / 6);
}

TEST(EndgameTable, FindsThePositionOfEachIndex) {
    for (const auto& [mover, opponent] : {std::pair{3, 3}, std::pair{4, 3}, std::pair{3, 5}}) {
        const EndgameTable table(mover, opponent);
        int wrong = 0;
        for (const TablePosition& at : everyNth(table, 13)) {
            const EndgameTable::Points points = table.pointsAt(at.index);
            const bool right =
                points.own == at.own && points.other == at.other && bitCount(points.own) == mover &&
                bitCount(points.other) == opponent && (points.own & points.other) == 0 &&
                table.index(points.own, points.other) == at.index;
            if (!right && ++wrong <= 3) ADD_FAILURE() << describe(table, at.index);
        }
    }
}

// Per table, the positions of every `stride`-th index, and their value from the successors
// that the rules' own State gives: a win one turn sooner than the quickest loss among them, a
// loss one turn later than the slowest of them when they all win, a draw otherwise.
TEST(EndgameTables, EveryValueFollowsFromTheRulesSuccessors) {
    const std::vector<const EndgameTable*> tables = testedTables();
    ASSERT_FALSE(tables.empty());
    for (const EndgameTable* table : tables) {
        int wrong = 0;
        int n = 0;
        for (const TablePosition& at : everyNth(*table, table->positions() / 20'000 + 1)) {
            if (wrong >= 3) break;
            const std::size_t index = at.index;
            const Side turn = n++ % 2 == 0 ? Side::White : Side::Black;
            State state;
            state.deserialize(codeOfMasks(at.own, at.other, turn));
            int quickestLoss = -1;  // of the successors lost for the opponent
            int slowestWin = -1;    // of the successors won for the opponent
            bool anyDrawn = false;
            bool outside = false;
            for (const std::int64_t next : state.getAllNextState()) {
                const std::optional<TableValue> value = tableValueOf(testTables(), next);
                if (!value) {
                    outside = true;
                } else if (value->result == TableResult::LOST) {
                    if (quickestLoss < 0 || value->plies < quickestLoss)
                        quickestLoss = value->plies;
                } else if (value->result == TableResult::WON) {
                    slowestWin = std::max(slowestWin, value->plies);
                } else {
                    anyDrawn = true;
                }
            }
            const TableValue expected = quickestLoss >= 0
                                            ? TableValue{TableResult::WON, quickestLoss + 1}
                                        : anyDrawn ? TableValue{}
                                                   : TableValue{TableResult::LOST, slowestWin + 1};
            const TableValue found = table->at(index);
            if (outside || found != expected) {
                ++wrong;
                ADD_FAILURE() << describe(*table, index) << ": " << describe(found)
                              << ", successors say " << describe(expected)
                              << (outside ? ", a successor outside the tables" : "");
            }
        }
    }
}

TEST(EndgameTables, EveryImageAndTheOtherColourHaveTheSameValue) {
    for (const EndgameTable* table : testedTables()) {
        int wrong = 0;
        for (const TablePosition& at : everyNth(*table, table->positions() / 5'000 + 1)) {
            const TableValue value = table->at(at.index);
            for (int k = 0; k < 8; ++k)
                for (const Side turn : {Side::White, Side::Black}) {
                    const std::int64_t code =
                        codeOfMasks(imageOf(at.own, k), imageOf(at.other, k), turn);
                    const std::optional<TableValue> image = tableValueOf(testTables(), code);
                    if (image != value && ++wrong <= 3)
                        ADD_FAILURE() << describe(*table, at.index) << ", image " << k << ", "
                                      << nameOf(turn) << " to move";
                }
        }
    }
}

// Where the plain minimax of three turns proves a result, the tables hold it, and they hold
// no result that near which it does not prove. The positions are the first few of each result
// and distance within three turns, and of the rest, that a walk through each table meets.
TEST(EndgameTables, AgreeWithThePlainMinimaxWhereItProvesAResult) {
    constexpr int LIMIT = 3;
    constexpr int EACH = 3;
    for (const EndgameTable* table : testedTables()) {
        // Kinds: won in 1, 2, 3 (2 never occurs), lost in 2, and anything beyond the limit.
        std::vector<std::size_t> chosen;
        int kinds[LIMIT + 3] = {};
        for (const TablePosition& at : everyNth(*table, 127)) {
            if (chosen.size() >= 5 * EACH) break;
            const std::size_t index = at.index;
            const TableValue value = table->at(index);
            const int kind = value.result == TableResult::DRAWN || value.plies > LIMIT ? LIMIT + 1
                             : value.result == TableResult::WON                        ? value.plies
                             : value.plies == 0 ? LIMIT + 2  // no turn at all
                                                : 0;
            if (kind == LIMIT + 2 || kinds[kind] >= EACH) continue;
            ++kinds[kind];
            chosen.push_back(index);
        }
        for (const std::size_t index : chosen) {
            const EndgameTable::Points points = table->pointsAt(index);
            const std::int64_t code = codeOfMasks(points.own, points.other, Side::White);
            const TableValue value = table->at(index);
            SCOPED_TRACE(describe(*table, index) + ", " + describe(value));
            PlainMinimax plain(Side::White, LIMIT, Agent::WON);
            const int found = plain.rootValue(code);
            const bool provenByPlain = std::abs(found) >= Agent::WON - LIMIT;
            const bool nearInTable = value.result != TableResult::DRAWN && value.plies <= LIMIT;
            ASSERT_EQ(provenByPlain, nearInTable) << "plain value " << found;
            if (!nearInTable) continue;
            const int exact = Agent::WON - value.plies;
            EXPECT_EQ(found, value.result == TableResult::WON ? exact : -exact);
        }
    }
}

int at(const char* name) {
    return pointFromName(name);
}

Mask pointsOf(std::initializer_list<const char*> names) {
    Mask mask = 0;
    for (const char* name : names)
        mask |= bitOf(at(name));
    return mask;
}

TEST(EndgameTables, KnownPositions) {
    const struct {
        const char* name;
        std::initializer_list<const char*> own;  // the side to move's pieces
        std::initializer_list<const char*> other;
        TableValue value;
    } cases[] = {
        // g7 is free: a flight there closes a7-d7-g7, and Black is down to two.
        {"a mill closed by flying", {"a7", "d7", "b2"}, {"d1", "f4", "c3"}, {TableResult::WON, 1}},
        // The opponent threatens a7-d7-g7 and a7-a4-a1; no two of the side to move's pieces
        // share a line, so it closes no mill of its own, blocks one threat and loses a piece
        // to the other.
        {"two threats of the opponent",
         {"c3", "e5", "b6"},
         {"a7", "d7", "a4"},
         {TableResult::LOST, 2}},
        {"two threats of its own", {"a7", "d7", "a4"}, {"c3", "e5", "b6"}, {TableResult::WON, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t code = codeOfMasks(pointsOf(c.own), pointsOf(c.other), Side::Black);
        const std::optional<TableValue> value = tableValueOf(testTables(), code);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.value) << describe(*value);
    }
}

// The longest win of three against three, played out by the rules with both sides following
// the tables: the loser, choosing the slowest loss, is down to two or without a turn exactly
// when the tables said.
TEST(EndgameTables, TheLongestWinEndsWhenTheTablesSay) {
    const EndgameTable* table = testTables().table(3, 3);
    ASSERT_NE(table, nullptr);
    std::size_t longest = 0;
    for (std::size_t index = 0; index < table->size(); ++index)
        if (table->at(index).result == TableResult::WON &&
            table->at(index).plies > table->at(longest).plies)
            longest = index;
    const TableValue start = table->at(longest);
    ASSERT_EQ(start.result, TableResult::WON);
    EXPECT_GT(start.plies, 9);  // further than the searches see
    const EndgameTable::Points points = table->pointsAt(longest);
    State state;
    state.deserialize(codeOfMasks(points.own, points.other, Side::White));
    int plies = 0;
    while (!state.isTerminal() && plies <= start.plies) {
        // The winner takes the quickest win, the loser the slowest loss: the successor whose
        // value, for the opponent, is the lowest.
        const auto score = [&](std::int64_t next) {
            const TableValue value = *tableValueOf(testTables(), next);
            return value.result == TableResult::LOST  ? -1000 + value.plies
                   : value.result == TableResult::WON ? 1000 - value.plies
                                                      : 0;
        };
        const std::set<std::int64_t> successors = state.getAllNextState();
        state.deserialize(
            *std::min_element(successors.begin(), successors.end(),
                              [&](std::int64_t a, std::int64_t b) { return score(a) < score(b); }));
        ++plies;
    }
    EXPECT_EQ(plies, start.plies);
    EXPECT_TRUE(state.isTerminal());
    EXPECT_NE(state.getTurn(), Side::White);  // White, who began, has won
}

}  // namespace
}  // namespace Tolvane::testing
