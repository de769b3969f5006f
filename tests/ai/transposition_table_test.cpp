#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "ai/transposition_table.h"

namespace Tolvane::testing {
namespace {

using Bound = TranspositionTable::Bound;

// The codes of `table` among `codes` that it still holds, each stored with draft code % 8.
std::set<std::int64_t> held(const TranspositionTable& table, std::set<std::int64_t> codes) {
    std::set<std::int64_t> found;
    for (const std::int64_t code : codes) {
        TranspositionTable::Entry entry{};
        if (table.probe(code, entry) && entry.draft == code % 8) found.insert(code);
    }
    return found;
}

// A table of one bucket: every entry competes for its four slots. Which entry a store
// displaces decides nothing that the search chooses, only what it has to search again, so the
// order is held here and not by the searches.
TEST(TranspositionTable, DisplacesEntriesOfEarlierSearchesFirstThenTheSmallestDraft) {
    TranspositionTable table(0);
    // Each code is stored with draft code % 8: 9 with draft 1, 10 with 2, and so on.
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

    // A position stored again replaces its own entry, whatever the others and whatever its
    // draft.
    table.store(10, 2, -105, Bound::LOWER, 567);
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{9, 10, 11, 12}));
    TranspositionTable::Entry entry{};
    ASSERT_TRUE(table.probe(10, entry));
    EXPECT_EQ(entry.value, -105);
    EXPECT_EQ(entry.bound, Bound::LOWER);
    EXPECT_EQ(entry.draft, 2);
    EXPECT_EQ(entry.best, 567);
    table.store(10, 29, 130, Bound::UPPER, TranspositionTable::NO_BEST);
    ASSERT_TRUE(table.probe(10, entry));
    EXPECT_EQ(entry.value, 130);
    EXPECT_EQ(entry.bound, Bound::UPPER);
    EXPECT_EQ(entry.draft, 29);
    EXPECT_EQ(entry.best, TranspositionTable::NO_BEST);
    table.store(10, 2, 2, Bound::EXACT, 0);

    // In the same search, the entry of the smallest draft goes: below it the least work was
    // saved.
    store(17, 6);  // draft 1
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{10, 11, 12, 17}));

    // In the next search the entries of the earlier one go first, whatever their draft: 17,
    // the smallest draft of them, then 10, the next, though 25, of this search, has a smaller
    // draft still.
    table.nextSearch();
    store(25, 8);  // draft 1
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{10, 11, 12, 25}));
    store(22, 7);  // draft 6
    EXPECT_EQ(held(table, all), (std::set<std::int64_t>{11, 12, 22, 25}));

    // A displaced position is not found; the one that took its slot is found with its own
    // fields.
    ASSERT_TRUE(table.probe(25, entry));
    EXPECT_EQ(entry.value, 8);
    EXPECT_EQ(entry.bound, Bound::EXACT);
    EXPECT_EQ(entry.draft, 1);
    EXPECT_FALSE(table.probe(10, entry));
    EXPECT_FALSE(table.probe(17, entry));
}

}  // namespace
}  // namespace Tolvane::testing
