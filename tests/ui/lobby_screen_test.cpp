// The lobby as it is drawn: the chosen row marked in its text, a window of the rows that
// follows the chosen one when they are more than the screen holds, and a click found on its
// row, in both arrangements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/lobby_screen.h"

namespace Tolvane {
namespace {

std::vector<std::string> numberedRows(int count) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back("row " + std::to_string(i));
    return rows;
}

TEST(LobbyScreen, TheChosenRowIsMarkedAndTheShownRowsFollowIt) {
    struct Case {
        const char* name;
        const Layout* layout;
        int rows;
        std::size_t selected;
        std::size_t firstShown;
    };
    // The wide screen holds 11 rows, the tall one 18.
    const std::vector<Case> cases{
        {"wide, all shown", &WIDE_LAYOUT, 5, 3, 0},
        {"wide, the chosen one within the first", &WIDE_LAYOUT, 22, 10, 0},
        {"wide, the chosen one past them", &WIDE_LAYOUT, 22, 15, 5},
        {"wide, the last", &WIDE_LAYOUT, 22, 21, 11},
        {"tall, the chosen one past them", &TALL_LAYOUT, 22, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LobbyScreen screen =
            LobbyScreen::make(*c.layout, "Ann", numberedRows(c.rows), c.selected, "keys");
        ASSERT_FALSE(screen.rows.empty());
        EXPECT_EQ(screen.rows.front().index, c.firstShown);
        ASSERT_TRUE(screen.chosen.has_value());
        const LobbyScreen::Row& chosen = screen.rows[*screen.chosen];
        EXPECT_EQ(chosen.index, c.selected);
        EXPECT_EQ(chosen.line.text, "> row " + std::to_string(c.selected));
        for (const LobbyScreen::Row& row : screen.rows)
            if (row.index != c.selected) {
                EXPECT_EQ(row.line.text.rfind("> ", 0), std::string::npos);
            }
    }
}

TEST(LobbyScreen, AClickFindsTheRowUnderItAndNothingBelowTheRows) {
    for (const Layout* layout : {&WIDE_LAYOUT, &TALL_LAYOUT}) {
        SCOPED_TRACE(layout == &WIDE_LAYOUT ? "wide" : "tall");
        const LobbyScreen screen = LobbyScreen::make(*layout, "Ann", numberedRows(4), 0, "keys");
        ASSERT_EQ(screen.rows.size(), 4u);
        for (const LobbyScreen::Row& row : screen.rows) {
            SCOPED_TRACE(row.line.text);
            // On its text's baseline and a little above it, where its letters stand.
            EXPECT_EQ(screen.rowAt(100, row.line.at.y), row.index);
            EXPECT_EQ(screen.rowAt(100, row.line.at.y - 8), row.index);
        }
        EXPECT_EQ(screen.rowAt(100, screen.rows.back().bottom + 40), std::nullopt);
        EXPECT_EQ(screen.rowAt(100, 10), std::nullopt) << "the title";
    }
}

TEST(LobbyScreen, NoRowIsMarkedWhenNoneIsChosen) {
    const LobbyScreen screen =
        LobbyScreen::make(WIDE_LAYOUT, "", {"Asking the server for its games"}, std::nullopt, "");
    EXPECT_FALSE(screen.chosen.has_value());
    ASSERT_EQ(screen.rows.size(), 1u);
    EXPECT_EQ(screen.rows[0].line.text, "Asking the server for its games");
}

}  // namespace
}  // namespace Tolvane
