// Taking back turns: what one take-back restores in each mode and at each moment of a turn,
// and that nothing played or clicked before it lands afterwards.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "match/game.h"
#include "match_support.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
using Global::EMPTY;
constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;
using match_testing::BLACK_CANNOT_HOLD;
using match_testing::describe;
using match_testing::leftClick;
using match_testing::makeState;
using match_testing::Marks;
using match_testing::marksOf;
using match_testing::poll;
using match_testing::Position;
using match_testing::SearchHold;
using match_testing::waitUntil;
using match_testing::WHITE_FORCED;

constexpr int COMPUTER = 3;
constexpr Pace FOREVER{1h, 1h};
const Position EMPTY_BOARD{"... ... ... ...... ... ... ...", WHITE};

// Clicks `point` and waits until the match has taken it: the point is marked, or the turn it
// ended has already been answered.
bool click(Game& game, int point) {
    const int turnsBefore = game.view().turns;
    leftClick(game, point);
    return waitUntil(
               game,
               [&](const MatchView& v) {
                   return v.selected == point || v.removedPoint == point || v.turns > turnsBefore;
               },
               "the click on " + std::to_string(point))
        .has_value();
}

bool clickAll(Game& game, const std::vector<int>& points) {
    for (int p : points)
        if (!click(game, p)) return false;
    return true;
}

bool waitForTurns(const Game& game, int turns) {
    return waitUntil(
               game, [&](const MatchView& v) { return v.turns >= turns; },
               std::to_string(turns) + " turns")
        .has_value();
}

struct TakeBackCase {
    std::string name;
    int white;
    int black;
    Position start;
    Pace pace;
    int depth;  // of the computer's search
    // Brings the match to the moment of the take-back; false if it never got there.
    std::function<bool(Game&, Agent&, SearchHold&)> play;
    bool takesBack;
    Position restored;  // when it takes back; otherwise the match must show what it showed
    Marks marks;
};

// Placing, White to close the top row on 2 and take a Black piece.
const Position WHITE_MILL{"WW. ... ... BB.... ... ... ...", WHITE, 4};
// Moving, White to step 14 to 2, closing the top row and taking Black down to two pieces.
const Position WHITE_WINS{"WW. ... ..W B...BW ... ..B ...", WHITE, 18};

// Placing, White's last piece to place: on 23, after which Black's last placement on 22 hems
// in every White piece, and White, unable to move, has lost.
const Position WHITE_PLACES_LAST{"... ... BBW BBWWBB WWB BWW W..", WHITE, 16};
const Position BLACK_HEMS_IN{"... ... BBW BBWWBB WWB BWW W.W", BLACK, 17};

std::vector<TakeBackCase> takeBackCases() {
    return {
        {"W: right after the computer's reply", Game::HUMAN, COMPUTER, EMPTY_BOARD, Game::NO_PAUSE,
         Agent::DEFAULT_DEPTH,
         [](Game& g, Agent&, SearchHold&) { return click(g, 0) && waitForTurns(g, 2); }, true,
         EMPTY_BOARD, Marks{}},
        {"W: during the computer's search", Game::HUMAN, COMPUTER, EMPTY_BOARD, Game::NO_PAUSE,
         Agent::DEFAULT_DEPTH,
         [](Game& g, Agent& a, SearchHold& hold) {
             hold.install(a);
             return click(g, 0) && poll([&] { return hold.held.load(); });
         },
         true, EMPTY_BOARD, Marks{}},
        {"W: during the computer's pause", Game::HUMAN, COMPUTER, EMPTY_BOARD, FOREVER, 1,
         [](Game& g, Agent& a, SearchHold&) {
             // One turn deep, the search scores each successor once and is then done.
             State after;
             after.setBoard(0, pieceOf(WHITE));
             after.incTurn();
             after.incPiecesPlaced();
             const std::uint64_t successors = after.getAllNextState().size();
             return click(g, 0) && poll([&] { return a.evaluatedStates() == successors; });
         },
         true, EMPTY_BOARD, Marks{}},
        {"W: a mill closed, its removal still to click", Game::HUMAN, COMPUTER, WHITE_MILL,
         Game::NO_PAUSE, Agent::DEFAULT_DEPTH,
         [](Game& g, Agent&, SearchHold&) { return click(g, 2); }, true, WHITE_MILL, Marks{}},
        {"W: the human has won", Game::HUMAN, COMPUTER, WHITE_WINS, Game::NO_PAUSE,
         Agent::DEFAULT_DEPTH,
         [](Game& g, Agent&, SearchHold&) {
             return clickAll(g, {14, 2, 9}) &&
                    waitUntil(
                        g, [](const MatchView& v) { return v.winner == WHITE; }, "the win");
         },
         true, WHITE_WINS, Marks{}},
        {"B: the computer has won, and the human's turn before goes too", COMPUTER, Game::HUMAN,
         BLACK_CANNOT_HOLD, Game::NO_PAUSE, Agent::DEFAULT_DEPTH,
         [](Game& g, Agent&, SearchHold&) {
             return clickAll(g, {6, 3}) &&
                    waitUntil(
                        g, [](const MatchView& v) { return v.winner == WHITE; }, "the win");
         },
         true, BLACK_CANNOT_HOLD, Marks{}},
        {"W: the computer has won with Black, and the human's turn before goes too", Game::HUMAN,
         COMPUTER, WHITE_PLACES_LAST, Game::NO_PAUSE, Agent::DEFAULT_DEPTH,
         [](Game& g, Agent&, SearchHold&) {
             return click(g, 23) &&
                    waitUntil(
                        g, [](const MatchView& v) { return v.winner == BLACK; }, "the win");
         },
         true, WHITE_PLACES_LAST, Marks{}},
        {"H: Black has won", Game::HUMAN, Game::HUMAN, BLACK_HEMS_IN, Game::NO_PAUSE, 1,
         [](Game& g, Agent&, SearchHold&) {
             return click(g, 22) &&
                    waitUntil(
                        g, [](const MatchView& v) { return v.winner == BLACK; }, "the win");
         },
         true, BLACK_HEMS_IN, Marks{}},
        {"W: the human's first turn has nothing before it", Game::HUMAN, COMPUTER, EMPTY_BOARD,
         Game::NO_PAUSE, Agent::DEFAULT_DEPTH, [](Game&, Agent&, SearchHold&) { return true; },
         false, EMPTY_BOARD, Marks{}},
        {"B: the computer's opening stays", COMPUTER, Game::HUMAN, EMPTY_BOARD, Game::NO_PAUSE, 1,
         [](Game& g, Agent&, SearchHold&) { return waitForTurns(g, 1); }, false, EMPTY_BOARD,
         Marks{}},
        {"H: the most recent turn, Black's",
         Game::HUMAN,
         Game::HUMAN,
         EMPTY_BOARD,
         Game::NO_PAUSE,
         1,
         [](Game& g, Agent&, SearchHold&) {
             return clickAll(g, {0, 1});
         },
         true,
         {"W.. ... ... ...... ... ... ...", BLACK, 1},
         Marks{0, -1, -1}},
        {"H: a selected piece is let go, and the turn before taken back", Game::HUMAN, Game::HUMAN,
         WHITE_FORCED, Game::NO_PAUSE, 1,
         [](Game& g, Agent&, SearchHold&) {
             return clickAll(g, {0, 1, 8});
         },
         true, WHITE_FORCED, Marks{}},
        {"X: the computer against itself", COMPUTER, COMPUTER, EMPTY_BOARD, FOREVER, 1,
         [](Game&, Agent&, SearchHold&) { return true; }, false, EMPTY_BOARD, Marks{}},
    };
}

TEST(MatchTakeBack, RestoresTheTurnItTakesBackAndNothingStaleLandsAfterIt) {
    for (const TakeBackCase& c : takeBackCases()) {
        SCOPED_TRACE(c.name);
        const auto agent = std::make_shared<Agent>(1, c.depth);
        SearchHold hold;
        Game game(c.white, c.black, makeState(c.start), c.pace, agent);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(c.play(game, *agent, hold));
        const MatchView before = game.view();

        EXPECT_EQ(game.takeBack(), c.takesBack);
        const MatchView after = game.view();
        if (c.takesBack) {
            EXPECT_EQ(describe(after.state), describe(makeState(c.restored)));
            EXPECT_EQ(describe(marksOf(after)), describe(c.marks));
            // A new change that moves nothing, so the screen shows no motion into the position.
            EXPECT_GT(after.lastChange.serial, before.lastChange.serial);
            EXPECT_EQ(after.lastChange.to, -1);
            EXPECT_EQ(after.lastChange.removed, -1);
        } else {
            EXPECT_EQ(describe(after.state), describe(before.state));
        }
        EXPECT_FALSE(after.winner);
        if (hold.held) {
            EXPECT_TRUE(hold.sawStop) << "the search under way was not stopped";
        }

        // The turns played above were applied as promptly as a stale one would land now.
        const auto window = match_testing::absenceWindow(std::chrono::steady_clock::now() - started,
                                                         std::max(1, before.turns));
        match_testing::expectUnchangedFor(game, after, window);
    }
}

TEST(MatchTakeBack, AClickMadeBeforeItIsNotAppliedAfterIt) {
    // Mode B: the human's click waits while the computer thinks over its reply for an hour.
    Game game(COMPUTER, Game::HUMAN, makeState(BLACK_CANNOT_HOLD), FOREVER,
              std::make_shared<Agent>(1, 1));
    ASSERT_TRUE(clickAll(game, {6, 3}));
    ASSERT_TRUE(waitForTurns(game, 1));
    leftClick(game, 7);  // pending: it would select nothing, but it would mark 7
    ASSERT_TRUE(game.takeBack());
    const MatchView after = game.view();
    EXPECT_EQ(describe(after.state), describe(makeState(BLACK_CANNOT_HOLD)));
    EXPECT_EQ(describe(marksOf(after)), describe(Marks{}));
    match_testing::expectUnchangedFor(game, after, 300ms);
}

TEST(MatchTakeBack, RepeatedPressesGoBackOneHumanTurnEach) {
    struct RepeatCase {
        std::string name;
        int white;
        int black;
        std::vector<int> clicks;
        int turnsPlayed;
        int takeBacks;  // that succeed; one more changes nothing
    };
    const std::vector<RepeatCase> cases{
        {"W: two placements and their replies", Game::HUMAN, COMPUTER, {0, 5}, 4, 2},
        {"H: three placements", Game::HUMAN, Game::HUMAN, {0, 1, 2}, 3, 3},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.white, c.black, State(), Game::NO_PAUSE, std::make_shared<Agent>(1));
        for (int p : c.clicks) {
            // A point the computer took is clicked again in vain; pick the next free one.
            int point = p;
            while (game.view().state.getBoardAt(point) != EMPTY)
                ++point;
            const int turnsBefore = game.view().turns;
            ASSERT_TRUE(click(game, point));
            if (c.black == COMPUTER) {
                ASSERT_TRUE(waitForTurns(game, turnsBefore + 2));
            }
        }
        ASSERT_TRUE(waitForTurns(game, c.turnsPlayed));
        for (int i = 0; i < c.takeBacks; ++i) {
            SCOPED_TRACE("take-back " + std::to_string(i + 1));
            EXPECT_TRUE(game.takeBack());
            EXPECT_EQ(game.view().turns, c.turnsPlayed - (i + 1) * (c.black == COMPUTER ? 2 : 1));
        }
        EXPECT_FALSE(game.takeBack());
        EXPECT_EQ(describe(game.view().state), describe(State()));
    }
}

TEST(MatchTakeBack, TheMatchPlaysOnFromTheRestoredPosition) {
    Game game(Game::HUMAN, COMPUTER, State(), Game::NO_PAUSE, std::make_shared<Agent>(1));
    ASSERT_TRUE(click(game, 0));
    ASSERT_TRUE(waitForTurns(game, 2));
    ASSERT_TRUE(game.takeBack());
    ASSERT_TRUE(click(game, 23));
    const auto replied = waitUntil(
        game, [](const MatchView& v) { return v.turns == 2; }, "the reply to 23");
    ASSERT_TRUE(replied);
    EXPECT_EQ(replied->state.getBoardAt(23), pieceOf(WHITE));
    EXPECT_NE(replied->state.getBoardAt(0), pieceOf(WHITE));
    EXPECT_EQ(replied->state.count(WHITE), 1);
    EXPECT_EQ(replied->state.count(BLACK), 1);
    EXPECT_EQ(replied->state.getTurn(), WHITE);
}

}  // namespace
}  // namespace Tolvane
