// The two draws of a game between people: the third occurrence of a position, and a run of
// turns of the moving phase without a removal. Games are played by the rules from the record.

#include "rules/draws.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "draw_games.h"
#include "rules/replay.h"
#include "test_support.h"

namespace Tolvane {
namespace {

using draw_games::joined;
using draw_games::MILL_WHILE_MOVING;
using draw_games::PLACING;
using draw_games::SHUFFLE;
using rules::NO_REMOVAL_RUN;
using testing_support::Arrangement;
using testing_support::makeState;

TEST(Draws, RecordsCountRepetitionsAndTheRunWithoutARemoval) {
    const std::vector<std::string> quiet = draw_games::quietGame(NO_REMOVAL_RUN);
    ASSERT_EQ(quiet.size(), PLACING.size() + NO_REMOVAL_RUN) << "the quiet game hit a dead end";
    const std::vector<std::string> quietButOne(quiet.begin(), quiet.end() - 1);
    const struct {
        const char* name;
        std::vector<std::string> turns;
        int occurrences;
        int run;
        std::optional<rules::Draw> draw;
    } cases[] = {
        {"placing: its turns are no run", PLACING, 1, 0, std::nullopt},
        {"the second occurrence", joined(PLACING, {SHUFFLE}), 2, 4, std::nullopt},
        {"the third occurrence", joined(PLACING, {SHUFFLE, SHUFFLE}), 3, 8,
         rules::Draw::REPETITION},
        {"a position passed through twice", joined(PLACING, {SHUFFLE, {"d5-c5"}}), 2, 5,
         std::nullopt},
        {"a removal while moving ends the run", joined(PLACING, {MILL_WHILE_MOVING}), 1, 0,
         std::nullopt},
        {"the run counts again after it", joined(PLACING, {MILL_WHILE_MOVING, {"a7-a4", "e4-f4"}}),
         1, 2, std::nullopt},
        {"one turn short of the run", quietButOne, 1, NO_REMOVAL_RUN - 1, std::nullopt},
        {"the whole run", quiet, 1, NO_REMOVAL_RUN, rules::Draw::NO_REMOVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::Replay game = rules::replay(c.turns);
        ASSERT_TRUE(game.whole()) << "turn " << game.refusedTurn << ": " << game.reason;
        EXPECT_EQ(rules::occurrences(game), c.occurrences);
        EXPECT_EQ(rules::turnsWithoutRemoval(game), c.run);
        EXPECT_EQ(rules::drawAfter(game), c.draw);
    }
}

// The same board is not the same position when the side to move or the pieces in hand differ.
TEST(Draws, APositionIsTheBoardTheSideToMoveAndThePiecesInHand) {
    const Arrangement board{{0, 1, 9}, {21, 22, 14}, Global::WHITE, 18};
    Arrangement otherSide = board;
    otherSide.turn = Global::BLACK;
    Arrangement moreInHand = board;
    moreInHand.placed = 8;
    const struct {
        const char* name;
        State earlier;
        int occurrences;
    } cases[] = {
        {"the same position", makeState(board), 3},
        {"the other side to move", makeState(otherSide), 1},
        {"pieces still in hand", makeState(moreInHand), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rules::Replay game;
        game.starts = {c.earlier, c.earlier};
        game.turns = {Turn{0, 3}, Turn{3, 0}};  // what they were does not matter here
        game.position = makeState(board);
        EXPECT_EQ(rules::occurrences(game), c.occurrences);
    }
}

}  // namespace
}  // namespace Tolvane
