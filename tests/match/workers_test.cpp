// The match as it runs: clicks through Game::mouse at the window positions of points, the two
// workers, the turn and click signals, the winner, and stopping a match in any state.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/game.h"
#include "match_support.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
using match_testing::describe;
using match_testing::leftClick;
using match_testing::makeState;
using match_testing::Marks;
using match_testing::marksOf;
using match_testing::mouseAt;
using match_testing::Position;
using match_testing::waitUntil;

constexpr int COMPUTER = 2;

// Moving phase, White to move with exactly one legal step, 0 to 1: its other pieces are hemmed
// in and it has four, so it cannot fly.
const Position WHITE_FORCED{"W.. ... ..B B..WBB ..B ... WBW", WHITE, 18};
const Position AFTER_FORCED{".W. ... ..B B..WBB ..B ... WBW", BLACK, 18};
const Marks FORCED_MARKS{1, 0, -1};

// Moving phase, White (the computer in mode B) to move with many steps, none of which can close
// a mill (no two White pieces share a line) or reach 10 (no White piece is next to it). So
// whatever White plays, Black's piece 9 and the empty point 10 next to it are still there when
// Black's turn comes.
const Position WHITE_THINKS{".W. B.B W.. B..W.. B.B .W. B.W", WHITE, 18};

// Clicks made while the computer plays White's turn in mode B are pending. They are posted
// right after the match is created; the run only counts when White is still to move once they
// all are, since Black's worker cannot wait for a click before White's turn has passed. A run
// in which the search beat the clicks is repeated.
template <class Clicks>
std::unique_ptr<Game> startWithPendingClicks(Clicks clicks) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto game = std::make_unique<Game>(COMPUTER, Game::HUMAN, makeState(WHITE_THINKS));
        clicks(*game);
        if (game->view().state.getTurn() == WHITE) return game;
    }
    ADD_FAILURE() << "the computer's turn always ended before the clicks were made";
    return nullptr;
}

// Black's pieces as they stand, to show that Black moved none of them.
std::string blackPieces(const State& state) {
    std::string points;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (state.getBoardAt(p) == BLACK) points += std::to_string(p) + " ";
    return points;
}

// Waits for Black's first click: it marks 9 or 10, which White's step cannot mark.
std::optional<MatchView> blacksPendingClick(const Game& game) {
    return waitUntil(
        game,
        [](const MatchView& v) {
            return v.state.getTurn() == BLACK && (v.selected == 9 || v.selected == 10);
        },
        "Black's pending click");
}

TEST(MatchThreads, HumanWhitePlacesOnAClickAndTheComputerReplies) {
    Game game(Game::HUMAN, COMPUTER);
    leftClick(game, 0);
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.state.getPiecesPlaced() == 2; }, "Black's reply");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->state.getBoardAt(0), WHITE);
    EXPECT_EQ(view->state.count(WHITE), 1);
    EXPECT_EQ(view->state.count(BLACK), 1);
    EXPECT_EQ(view->state.getTurn(), WHITE);
}

TEST(MatchThreads, OnlyTheLastClickMadeDuringTheComputersTurnIsApplied) {
    // Black's piece 9, then the empty 10 next to it: applied in turn they would move 9 to 10.
    const auto game = startWithPendingClicks([](Game& g) {
        leftClick(g, 9);
        leftClick(g, 10);
    });
    ASSERT_TRUE(game);
    const auto view = blacksPendingClick(*game);
    ASSERT_TRUE(view);
    EXPECT_EQ(blackPieces(view->state), blackPieces(makeState(WHITE_THINKS)));
    EXPECT_EQ(describe(marksOf(*view)), describe(Marks{10, -1, -1}));
}

TEST(MatchThreads, RightClicksAndReleasesAreNoClicks) {
    // A left press on Black's 9, then everything but a left press on 10: only 9 may be applied.
    const auto game = startWithPendingClicks([](Game& g) {
        using namespace match_testing;
        leftClick(g, 9);
        mouseAt(g, LEFT_BUTTON, RELEASE, 10);
        mouseAt(g, RIGHT_BUTTON, PRESS, 10);
        mouseAt(g, RIGHT_BUTTON, RELEASE, 10);
        mouseAt(g, MIDDLE_BUTTON, PRESS, 10);
    });
    ASSERT_TRUE(game);
    const auto view = blacksPendingClick(*game);
    ASSERT_TRUE(view);
    EXPECT_EQ(blackPieces(view->state), blackPieces(makeState(WHITE_THINKS)));
    EXPECT_EQ(describe(marksOf(*view)), describe(Marks{9, -1, -1}));
}

TEST(MatchThreads, ComputerTurnBeginsWithoutAClick) {
    // The forced step also shows that the computer's clicks go through the turn rules.
    Game game(COMPUTER, Game::HUMAN, makeState(WHITE_FORCED));
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.state.getTurn() == BLACK; }, "White's step");
    ASSERT_TRUE(view);
    EXPECT_EQ(describe(view->state), describe(makeState(AFTER_FORCED)));
    EXPECT_EQ(describe(marksOf(*view)), describe(FORCED_MARKS));
}

TEST(MatchThreads, AMillKeepsTheTurnUntilTheRemoval) {
    Game game(Game::HUMAN, COMPUTER, makeState({"WW. ... ... BB.... ... ... ...", WHITE, 4}));
    leftClick(game, 2);
    auto view = waitUntil(
        game, [](const MatchView& v) { return v.state.getBoardAt(2) == WHITE; },
        "White's placement on 2");
    ASSERT_TRUE(view);
    EXPECT_EQ(describe(view->state),
              describe(makeState({"WWW ... ... BB.... ... ... ...", WHITE, 5, true})));

    leftClick(game, 9);
    view = waitUntil(
        game, [](const MatchView& v) { return v.state.getPiecesPlaced() == 6; }, "Black's reply");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->removedPoint, -1) << "Black's placement clears the removal mark";
    EXPECT_EQ(view->state.getTurn(), WHITE);
    EXPECT_FALSE(view->state.getRemoveOpponent());
    EXPECT_EQ(view->state.count(WHITE), 3);
    EXPECT_EQ(view->state.count(BLACK), 2) << "9 was removed before Black placed its third";
    EXPECT_EQ(view->state.getBoardAt(10), BLACK);
}

TEST(MatchThreads, TheLastTurnDecidesTheMatchAndNothingMovesAfterIt) {
    // White steps 14 to 2, closing the top row, and takes one of Black's three pieces.
    Game game(Game::HUMAN, Game::HUMAN, makeState({"WW. ... ..W B...BW ... ..B ...", WHITE, 18}));
    leftClick(game, 14);
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.selected == 14; }, "the selection of 14"));
    leftClick(game, 2);
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.state.getRemoveOpponent(); }, "the mill"));
    leftClick(game, 9);
    const auto decided = waitUntil(
        game, [](const MatchView& v) { return v.winner != EMPTY; }, "the winner");
    ASSERT_TRUE(decided);
    EXPECT_EQ(decided->winner, WHITE);
    EXPECT_EQ(describe(decided->state),
              describe(makeState({"WWW ... ..W ....B. ... ..B ...", BLACK, 18})));
    EXPECT_EQ(describe(marksOf(*decided)), describe(Marks{2, 14, 9}));

    // Black would now select 13 and step it to 14, were its worker woken.
    leftClick(game, 13);
    match_testing::expectUnchangedFor(game, *decided, 300ms);
    leftClick(game, 14);
    match_testing::expectUnchangedFor(game, *decided, 300ms);
    // The destructor must not wait for anything here: the test would hang.
}

TEST(MatchThreads, ANewMatchWaitsForItsHumanAndStopsAtOnce) {
    struct ModeCase {
        std::string name;
        int white;
        int black;
    };
    for (const ModeCase& c : std::vector<ModeCase>{{"mode W", Game::HUMAN, COMPUTER},
                                                   {"mode H", Game::HUMAN, Game::HUMAN}}) {
        SCOPED_TRACE(c.name);
        auto game = std::make_unique<Game>(c.white, c.black);
        const MatchView view = game->view();
        EXPECT_EQ(describe(view.state),
                  describe(makeState({"... ... ... ...... ... ... ...", WHITE})));
        EXPECT_EQ(describe(marksOf(view)), describe(Marks{}));
        EXPECT_EQ(view.winner, EMPTY);
        EXPECT_TRUE(view.needsRedraw);
        game.reset();  // White's worker waits for a click: this returns without one
    }
}

TEST(MatchThreads, StopsWhileTheComputerSearches) {
    // Mode B: White's first search is under way from the constructor on.
    auto game = std::make_unique<Game>(COMPUTER, Game::HUMAN);
    game.reset();

    // Mode X, stopped once it has begun to play itself, most likely within a search.
    game = std::make_unique<Game>(COMPUTER, COMPUTER);
    const auto view = waitUntil(
        *game, [](const MatchView& v) { return v.state.getPiecesPlaced() >= 1; },
        "White's first placement");
    ASSERT_TRUE(view);
    game.reset();
}

TEST(MatchThreads, TheComputerPlaysItselfWithoutInput) {
    Game game(COMPUTER, COMPUTER);
    // Until a winner, or ten turns into the moving phase (a match may go on for ever).
    std::string last;
    int movingTurns = 0;
    const auto end = waitUntil(
        game,
        [&](const MatchView& v) {
            const State& s = v.state;
            EXPECT_LE(s.count(WHITE), 9);
            EXPECT_LE(s.count(BLACK), 9);
            EXPECT_LE(s.count(WHITE) + s.count(BLACK), s.getPiecesPlaced());
            const std::string now = describe(s);
            if (s.isMovingPhase() && !s.getRemoveOpponent() && now != last) ++movingTurns;
            last = now;
            return v.winner != EMPTY || movingTurns >= 10;
        },
        "a winner or ten turns of moving", std::chrono::seconds(240));
    ASSERT_TRUE(end);
    if (end->winner == EMPTY) return;
    // The side to move has lost, and nothing moves any more.
    EXPECT_EQ(end->winner, end->state.getNextTurn());
    State final = end->state;
    EXPECT_TRUE(final.isTerminal());
    match_testing::expectUnchangedFor(game, *end, 300ms);
}

}  // namespace
}  // namespace Tolvane
