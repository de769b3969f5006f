// The menu's keys: which create a match, with which sides played by the computer, and the
// restart of the last mode. The sides are told apart by how a new match behaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../match/match_support.h"
#include "match/game.h"
#include "ui/menu.h"

namespace Tolvane {
namespace {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
using match_testing::leftClick;
using match_testing::waitUntil;

// Plays the first turn of `side`, due now: a human side is clicked on an empty point and must
// place exactly there; a computer side must place without a click. A computer side clicked by
// mistake would keep the click for the next human turn, and a human side waited for would
// never place.
void playFirstTurn(Game& game, int side, bool human) {
    const std::string name = side == WHITE ? "White" : "Black";
    int point = -1;
    if (human) {
        // Nothing moves while a human is to move, so the point stays empty until clicked.
        const State before = game.view().state;
        for (int p = POINT_COUNT - 1; p >= 0 && point == -1; --p)
            if (before.getBoardAt(p) == EMPTY) point = p;
        leftClick(game, point);
    }
    // White's first placement is the match's first, Black's the second. A computer match may
    // be far beyond it when the test looks, so count placements, not pieces.
    const int placements = side == WHITE ? 1 : 2;
    const auto view = waitUntil(
        game, [&](const MatchView& v) { return v.state.getPiecesPlaced() >= placements; },
        name + "'s first placement");
    ASSERT_TRUE(view);
    if (human) {
        EXPECT_EQ(view->state.getBoardAt(point), side) << name << " is a human";
    }
}

struct ModeCase {
    char key;
    bool whiteHuman;
    bool blackHuman;
};

const std::vector<ModeCase> MODES = {
    {'W', true, false},
    {'B', false, true},
    {'H', true, true},
    {'X', false, false},
};

TEST(MenuModes, EachModeKeyStartsAMatchWithItsPlayers) {
    for (const ModeCase& c : MODES) {
        SCOPED_TRACE(std::string("key ") + c.key);
        Menu menu;
        const std::shared_ptr<Game> game = menu.chooseGameMode(c.key);
        ASSERT_TRUE(game);
        const MatchView start = game->view();
        EXPECT_FALSE(start.winner);
        playFirstTurn(*game, WHITE, c.whiteHuman);
        playFirstTurn(*game, BLACK, c.blackHuman);
    }
}

TEST(MenuModes, OtherKeysGiveNoMatchAndNoRestart) {
    for (char key : {'w', 'Q', 'x', ' ', 'M'}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        Menu menu;
        ASSERT_TRUE(menu.chooseGameMode('H')) << "a mode chosen before is forgotten";
        EXPECT_FALSE(menu.chooseGameMode(key));
        EXPECT_FALSE(menu.lastGameMode());
    }
}

TEST(MenuModes, FreshMenuHasNothingToRestart) {
    Menu menu;
    EXPECT_FALSE(menu.lastGameMode());
}

TEST(MenuModes, RestartGivesNewMatchesOfTheLastMode) {
    Menu menu;
    const std::vector<std::shared_ptr<Game>> games = {menu.chooseGameMode('X'), menu.lastGameMode(),
                                                      menu.lastGameMode()};
    for (const auto& game : games)
        ASSERT_TRUE(game);
    EXPECT_NE(games[0], games[1]);
    EXPECT_NE(games[1], games[2]);
    EXPECT_NE(games[0], games[2]);
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE("match " + std::to_string(i));
        // Both sides play with no click at all: each is the computer, as in mode X.
        EXPECT_TRUE(waitUntil(
            *games[i], [](const MatchView& v) { return v.state.getPiecesPlaced() >= 2; },
            "the computer's placements for both sides"));
    }
}

TEST(MenuStrength, ADigitSetsTheStrengthOfLaterMatchesAndStartsNone) {
    struct Case {
        char key;
        bool isStrength;
        int strength;  // the menu's strength afterwards, from 3
    };
    const std::vector<Case> cases{{'1', true, 1},  {'2', true, 2}, {'3', true, 3},
                                  {'4', true, 4},  {'5', true, 5}, {'0', false, 3},
                                  {'6', false, 3}, {'W', false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        Menu menu;
        EXPECT_EQ(menu.strength(), DEFAULT_STRENGTH);
        ASSERT_TRUE(menu.chooseGameMode('H'));
        EXPECT_EQ(menu.chooseStrength(c.key), c.isStrength);
        EXPECT_EQ(menu.strength(), c.strength);
        // The last mode is still there to restart: the digit started nothing in its place.
        const std::shared_ptr<Game> restarted = menu.lastGameMode();
        ASSERT_TRUE(restarted);
        EXPECT_EQ(restarted->whitePlayer(), Game::HUMAN);
        EXPECT_EQ(restarted->blackPlayer(), Game::HUMAN);
    }
}

TEST(MenuStrength, EachComputerSideGetsTheStrengthAndRestartKeepsIt) {
    struct Case {
        char mode;
        int white;  // player settings for strength 2
        int black;
    };
    const std::vector<Case> cases{
        {'W', Game::HUMAN, 2}, {'B', 2, Game::HUMAN}, {'X', 2, 2}, {'H', Game::HUMAN, Game::HUMAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        Menu menu;
        ASSERT_TRUE(menu.chooseStrength('2'));
        const std::shared_ptr<Game> game = menu.chooseGameMode(c.mode);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->whitePlayer(), c.white);
        EXPECT_EQ(game->blackPlayer(), c.black);
        // A later digit is for the next match chosen; the restart plays the match it restarts.
        ASSERT_TRUE(menu.chooseStrength('5'));
        const std::shared_ptr<Game> restarted = menu.lastGameMode();
        ASSERT_TRUE(restarted);
        EXPECT_EQ(restarted->whitePlayer(), c.white);
        EXPECT_EQ(restarted->blackPlayer(), c.black);
    }
}

}  // namespace
}  // namespace Tolvane
