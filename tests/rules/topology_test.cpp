// The board tables: neighbours, mills and symmetries as the board is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "reference_model.h"
#include "rules/state.h"

namespace Tolvane {
namespace {

// Checks the static board tables that the rules read, first against the separately written
// reference model and then against each other. Neighbours and mills are compared in table order,
// since point-by-point comparison also pins the sequence. For the symmetry checks the same data is
// turned into sets with a fixed order inside each entry, so that an image under a symmetry can be
// compared with the original however it is turned. An error in one table therefore tends to
// surface in more than one test.
std::vector<int> toVector(const auto& points) {
    return {points.begin(), points.end()};
}

// Puts the smaller point first, so 0 to 1 and 1 to 0 become one entry and the set holds undirected
// connections.
std::set<std::pair<int, int>> neighbourPairs() {
    std::set<std::pair<int, int>> pairs;
    for (int p = 0; p < POINT_COUNT; ++p)
        for (int q : State::adjacent_[p])
            pairs.insert({std::min(p, q), std::max(p, q)});
    return pairs;
}

std::set<std::array<int, 3>> millSet() {
    std::set<std::array<int, 3>> mills;
    // Takes the line by value because it is sorted in place; the shared table has to keep its own
    // order.
    for (Line line : State::lines_) {
        std::sort(line.begin(), line.end());
        mills.insert(line);
    }
    return mills;
}

TEST(Topology, NeighboursMatchTheDrawnBoard) {
    for (int p = 0; p < POINT_COUNT; ++p) {
        SCOPED_TRACE("point " + std::to_string(p));
        EXPECT_EQ(toVector(State::adjacent_[p]), model::kNeighbours[p]);
    }
}

TEST(Topology, AdjacencyIsSymmetricWithThirtyTwoPairs) {
    int directed = 0;
    for (int p = 0; p < POINT_COUNT; ++p)
        for (int q : State::adjacent_[p]) {
            ++directed;
            EXPECT_TRUE(State::adjacent_[q].contains(p)) << p << " -> " << q;
            EXPECT_NE(p, q);
        }
    // Twelve corners with 2 neighbours, eight side midpoints with 3 and four crossings with 4 give
    // 24 + 24 + 16 = 64. Each connection is listed from both ends, hence 32 pairs.
    EXPECT_EQ(directed, 64);
    EXPECT_EQ(neighbourPairs().size(), 32u);

    // Corners have two neighbours, side midpoints three, middle-square midpoints four.
    const std::set<int> corners{0, 2, 21, 23, 3, 5, 18, 20, 6, 8, 15, 17};
    const std::set<int> crossings{4, 10, 13, 19};
    for (int p = 0; p < POINT_COUNT; ++p) {
        const int expected = corners.contains(p) ? 2 : crossings.contains(p) ? 4 : 3;
        EXPECT_EQ(State::adjacent_[p].size, expected) << "point " << p;
    }
}

TEST(Topology, AreAdjacentAgreesWithTheTableForEveryPair) {
    const State state;
    // Covers all 576 ordered pairs, including a point with itself, which must not count as
    // adjacent.
    for (int a = 0; a < POINT_COUNT; ++a)
        for (int b = 0; b < POINT_COUNT; ++b) {
            const auto& row = model::kNeighbours[a];
            const bool expected = std::find(row.begin(), row.end(), b) != row.end();
            EXPECT_EQ(state.areAdjacent(a, b), expected) << a << "," << b;
        }
}

TEST(Topology, MillsAreTheRowsThenTheColumnsAlongTheirLines) {
    ASSERT_EQ(State::lines_.size(), model::kMills.size());
    for (std::size_t i = 0; i < State::lines_.size(); ++i) {
        SCOPED_TRACE("mill " + std::to_string(i));
        EXPECT_EQ(State::lines_[i], model::kMills[i]);
        const Line& line = State::lines_[i];
        // The middle entry must border both ends, so the points run along the line. The same three
        // points in another order, such as 0, 2, 1, would fail.
        EXPECT_TRUE(State::adjacent_[line[0]].contains(line[1]));
        EXPECT_TRUE(State::adjacent_[line[1]].contains(line[2]));
    }
    // Sixteen different sets rule out a mill listed twice with its points reordered.
    EXPECT_EQ(millSet().size(), 16u);
}

TEST(Topology, EveryPointLiesInItsRowMillThenItsColumnMill) {
    for (int p = 0; p < POINT_COUNT; ++p) {
        SCOPED_TRACE("point " + std::to_string(p));
        std::vector<Line> through;
        for (const Line& line : State::lines_)
            if (std::find(line.begin(), line.end(), p) != line.end()) through.push_back(line);
        // Must hold before the indexing below. The matches are gathered in the order of lines_,
        // where rows come before columns, so the first is the row mill and the second the column
        // mill.
        ASSERT_EQ(through.size(), 2u);
        EXPECT_EQ(State::compactLines_[p][0], through[0]);
        EXPECT_EQ(State::compactLines_[p][1], through[1]);
    }
    EXPECT_EQ(State::compactLines_[10][0], (Line{9, 10, 11}));
    EXPECT_EQ(State::compactLines_[10][1], (Line{3, 10, 18}));
}

TEST(Topology, SymmetriesAreTheEightOfTheSquareInTheirOrder) {
    ASSERT_EQ(State::swaps_.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE("symmetry " + std::to_string(k));
        EXPECT_EQ(State::swaps_[k], model::kSymmetries[k]);
    }
    for (int p = 0; p < POINT_COUNT; ++p) {
        // Entry 0 leaves each point in place. Entry 2 is the half turn: with points numbered row
        // by row, 0 goes to 23 and 1 to 22.
        EXPECT_EQ(State::swaps_[0][p], p);
        EXPECT_EQ(State::swaps_[2][p], 23 - p);
    }
}

TEST(Topology, EverySymmetryMapsNeighboursAndMillsOntoThemselves) {
    const auto pairs = neighbourPairs();
    const auto mills = millSet();
    std::set<Permutation> distinct;
    for (std::size_t k = 0; k < State::swaps_.size(); ++k) {
        SCOPED_TRACE("symmetry " + std::to_string(k));
        const Permutation& swap = State::swaps_[k];
        distinct.insert(swap);

        // Sorting a copy must give 0 to 23 without gaps or repeats. The ASSERT stops the test
        // otherwise, because the mapped sets below would mean little if two points fell together.
        Permutation sorted = swap;
        std::sort(sorted.begin(), sorted.end());
        for (int p = 0; p < POINT_COUNT; ++p)
            ASSERT_EQ(sorted[p], p) << "not a permutation";

        std::set<std::pair<int, int>> mappedPairs;
        // A symmetry can reverse a pair, so the order is restored after mapping: the half turn
        // sends 0-1 to 23-22, which is stored as 22-23.
        for (auto [a, b] : pairs)
            mappedPairs.insert({std::min(swap[a], swap[b]), std::max(swap[a], swap[b])});
        EXPECT_EQ(mappedPairs, pairs);

        std::set<std::array<int, 3>> mappedMills;
        for (const Line& line : State::lines_) {
            std::array<int, 3> image{swap[line[0]], swap[line[1]], swap[line[2]]};
            // The same applies to mills: under the half turn 0-1-2 becomes 23-22-21 and matches
            // 21-22-23 only once sorted.
            std::sort(image.begin(), image.end());
            mappedMills.insert(image);
        }
        EXPECT_EQ(mappedMills, mills);
    }
    // The checks inside the loop would pass for a repeated symmetry, so distinctness needs its own
    // test.
    EXPECT_EQ(distinct.size(), 8u);
}

TEST(Topology, AllPositionsHoldsEveryPointOnce) {
    std::vector<int> expected(POINT_COUNT);
    for (int p = 0; p < POINT_COUNT; ++p)
        expected[p] = p;
    // Compares vectors, so the points must also stand in ascending order.
    EXPECT_EQ(toVector(State::allPos_), expected);
}

}  // namespace
}  // namespace Tolvane
