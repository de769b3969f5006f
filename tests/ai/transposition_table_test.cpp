#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "ai/transposition_table.h"

namespace Tolvane::testing {
namespace {

using Bound = TranspositionTable::Bound;

// The codes of `table` among `codes` that it still holds, each stored at depth code % 8.
std::set<std::int64_t> held(const TranspositionTable& table, std::set<std::int64_t> codes) {
    std::set<std::int64_t> found;
    for (const std::int64_t code : codes) {
        TranspositionTable::Entry entry{};
        if (table.probe(code, static_cast<int>(code % 8), entry)) found.insert(code);
    }
    return found;
}

// A table of one bucket: every entry competes for its four slots. Which entry a store
// displaces decides nothing that the search chooses, only what it has to search again, so the
// order is held here and not by the searches.
TEST(TranspositionTable, DisplacesEntriesOfEarlierSearchesFirstThenTheDeepest) {
    TranspositionTable table(0);
    // Each code is stored at depth code % 8: 9 at depth 1, 10 at 2, and so on.
    const std::set<std::int64_t> all = {9, 10, 11, 12, 17, 22, 25};
    const auto store = [&](std::int64_t code, int value) {
        table.store(code, static_cast<int>(code % 8), value, Bound::EXACT, 0);
    };

    // Four positions fill the empty slots.
    store(9, 1);
    store(10, 2);
    store(11, 3);
    store(12, 4);
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{9, 10, 11, 12}));

    // A position stored again replaces its own entry, whatever the others.
    table.store(10, 2, -5, Bound::LOWER, 7);
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{9, 10, 11, 12}));
    TranspositionTable::Entry entry{};
    ASSERT_TRUE(table.probe(10, 2, entry));
    EXPECT_EQ(entry.value, -5);
    EXPECT_EQ(entry.bound, Bound::LOWER);
    EXPECT_EQ(entry.best, 7);

    // In the same search, the deepest entry goes: below it the least work was saved.
    store(17, 6);  // depth 1
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{9, 10, 11, 17}));

    // In the next search the entries of the earlier one go first, however shallow: 11 is the
    // deepest of them, then 10, while 22, of this search and deeper than all, stays.
    table.nextSearch();
    store(22, 7);  // depth 6
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{9, 10, 17, 22}));
    store(25, 8);  // depth 1
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{9, 17, 22, 25}));

    // A displaced position is not found; the one that took its slot is found with its own
    // fields.
    ASSERT_TRUE(table.probe(25, 1, entry));
    EXPECT_EQ(entry.value, 8);
    EXPECT_EQ(entry.bound, Bound::EXACT);
    EXPECT_FALSE(table.probe(10, 2, entry));
    EXPECT_FALSE(table.probe(11, 3, entry));
}

}  // namespace
}  // namespace Tolvane::testing
