// Turns typed by their points' names for the person to move: the clicks that play them, or
// the words that say why not, between turns and halfway through a turn whose mill is closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/typed_turn.h"
#include "match_support.h"

namespace Tolvane {
namespace {

using match_testing::makeState;
using match_testing::Position;

// White to move with four pieces: d6-d7 closes a7-d7-g7. Black's a1, d1 and g1 stand in a
// mill, its b4 and f4 do not.
const Position STEP_TO_MILL{"W.W .W. ... .B..B. ... W.. BBB", Side::White, 18};
// The same after d6-d7, its removal due.
const Position REMOVAL_DUE{"WWW ... ... .B..B. ... W.. BBB", Side::White, 18, true};
// Black to place its first piece.
const Position BLACK_PLACES{"... ... ... ...... ... .W. ...", Side::Black, 1};

TEST(TypedTurn, AWholeTurnOrTheRemovalDueBecomesItsClicks) {
    const struct {
        const char* name;
        Position position;
        const char* text;
        std::vector<int> clicks;
    } cases[] = {
        {"a placement", BLACK_PLACES, "d6", {4}},
        {"a step", STEP_TO_MILL, "b2-d2", {18, 19}},
        {"a step and its removal", STEP_TO_MILL, "d6-d7xf4", {4, 1, 13}},
        {"the removal due, by its point alone", REMOVAL_DUE, "b4", {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TypedTurn typed = readTypedTurn(c.text, makeState(c.position));
        EXPECT_EQ(typed.error, "");
        EXPECT_EQ(typed.clicks, c.clicks);
    }
}

TEST(TypedTurn, WhatCannotBePlayedIsRefusedInWords) {
    const std::string removeAPiece = "A mill: name a piece of Black's to remove, as b4.";
    const struct {
        const char* name;
        Position position;
        const char* text;
        std::string error;
    } cases[] = {
        {"a point taken", BLACK_PLACES, "d2", "d2 is taken"},
        {"a step no piece can make", STEP_TO_MILL, "b2-f2", "b2-f2 is not a legal step for White"},
        {"a mill without its removal", STEP_TO_MILL, "d6-d7",
         "a mill: name the piece to remove, as d6-d7xb4"},
        {"a whole turn's removal from a mill", STEP_TO_MILL, "d6-d7xa1",
         "a1 stands in a mill and cannot be removed"},
        {"the removal due, from a mill", REMOVAL_DUE, "a1", removeAPiece},
        {"the removal due, of an own piece", REMOVAL_DUE, "d7", removeAPiece},
        {"the removal due, of an empty point", REMOVAL_DUE, "c3", removeAPiece},
        {"the removal due, by no point's name", REMOVAL_DUE, "h9", removeAPiece},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TypedTurn typed = readTypedTurn(c.text, makeState(c.position));
        EXPECT_EQ(typed.error, c.error);
        EXPECT_TRUE(typed.clicks.empty());
    }
}

}  // namespace
}  // namespace Tolvane
