// The match as it runs: clicks through Game::mouse at the window positions of points, the two
// workers, the turn and click signals, the winner, and stopping a match in any state.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "ai/strength.h"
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
using match_testing::mouseAt;
using match_testing::Position;
using match_testing::waitUntil;
using match_testing::WHITE_FORCED;

constexpr int COMPUTER = 2;
constexpr Pace FOREVER{1h, 1h};

const Position AFTER_FORCED{".W. ... ..B B..WBB ..B ... WBW", BLACK, 18};
const Marks FORCED_MARKS{1, 0, -1};

// Moving phase, White (the computer in mode B) to move with many steps, none of which can close
// a mill (no two White pieces share a line) or reach 10 (no White piece is next to it). So
// whatever White plays, Black's piece 9 and the empty point 10 next to it are still there when
// Black's turn comes.
const Position WHITE_THINKS{".W. B.B W.. B..W.. B.B .W. B.W", WHITE, 18};

// Clicks made during the computer's turn in mode B are pending. They are posted right after the
// match is created, within the computer's pause of a second; the test is void if White's turn
// had passed by then, which would take a stall of the whole second.
template <class Clicks>
std::unique_ptr<Game> startWithPendingClicks(Clicks clicks) {
    auto game =
        std::make_unique<Game>(COMPUTER, Game::HUMAN, makeState(WHITE_THINKS), Pace{1s, 1s});
    clicks(*game);
    if (game->view().state.getTurn() != WHITE) {
        ADD_FAILURE() << "the computer's turn ended before the clicks were made";
        return nullptr;
    }
    return game;
}

// Black's pieces as they stand, to show that Black moved none of them.
std::string blackPieces(const State& state) {
    std::string points;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (state.getBoardAt(p) == pieceOf(BLACK)) points += std::to_string(p) + " ";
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
    Game game(Game::HUMAN, COMPUTER, State(), Game::NO_PAUSE);
    leftClick(game, 0);
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.state.getPiecesPlaced() == 2; }, "Black's reply");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->state.getBoardAt(0), pieceOf(WHITE));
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
    Game game(COMPUTER, Game::HUMAN, makeState(WHITE_FORCED), Game::NO_PAUSE);
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.state.getTurn() == BLACK; }, "White's step");
    ASSERT_TRUE(view);
    EXPECT_EQ(describe(view->state), describe(makeState(AFTER_FORCED)));
    EXPECT_EQ(describe(marksOf(*view)), describe(FORCED_MARKS));
}

TEST(MatchThreads, AMillKeepsTheTurnUntilTheRemoval) {
    Game game(Game::HUMAN, COMPUTER, makeState({"WW. ... ... BB.... ... ... ...", WHITE, 4}),
              Game::NO_PAUSE);
    leftClick(game, 2);
    auto view = waitUntil(
        game, [](const MatchView& v) { return v.state.getBoardAt(2) == pieceOf(WHITE); },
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
    EXPECT_EQ(view->state.getBoardAt(10), pieceOf(BLACK));
}

TEST(MatchThreads, TheLastTurnDecidesTheMatchAndNothingMovesAfterIt) {
    // White steps 14 to 2, closing the top row, and takes one of Black's three pieces.
    Game game(Game::HUMAN, Game::HUMAN, makeState({"WW. ... ..W B...BW ... ..B ...", WHITE, 18}));
    const auto start = std::chrono::steady_clock::now();
    leftClick(game, 14);
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.selected == 14; }, "the selection of 14"));
    leftClick(game, 2);
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.state.getRemoveOpponent(); }, "the mill"));
    leftClick(game, 9);
    const auto decided = waitUntil(
        game, [](const MatchView& v) { return v.winner.has_value(); }, "the winner");
    ASSERT_TRUE(decided);
    EXPECT_EQ(decided->winner, WHITE);
    EXPECT_EQ(describe(decided->state),
              describe(makeState({"WWW ... ..W ....B. ... ..B ...", BLACK, 18})));
    EXPECT_EQ(describe(marksOf(*decided)), describe(Marks{2, 14, 9}));

    // Black would now select 13 and step it to 14, were its worker woken, as promptly as the
    // three clicks above were applied.
    const auto window = match_testing::absenceWindow(std::chrono::steady_clock::now() - start, 3);
    leftClick(game, 13);
    match_testing::expectUnchangedFor(game, *decided, window);
    leftClick(game, 14);
    match_testing::expectUnchangedFor(game, *decided, window);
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
        EXPECT_FALSE(view.winner);
        EXPECT_TRUE(view.needsRedraw);
        game.reset();  // White's worker waits for a click: this returns without one
    }
}

TEST(MatchThreads, LeavingAMatchStopsItsComputersSearch) {
    // The strongest computer, whose deepening search would run for a quarter of a second, held
    // mid-search until it is stopped: only leaving the match can release it.
    // Black to answer White's opening: no turn wins or loses soon, so nothing cuts it short.
    const Position opening{"W.. ... ... ...... ... ... ...", BLACK, 1};
    for (const bool whiteIsComputer : {false, true}) {
        SCOPED_TRACE(whiteIsComputer ? "mode X" : "mode W");
        const auto agent = std::make_shared<Agent>(1);
        match_testing::SearchHold hold;
        hold.install(*agent);
        const int strongest = MAX_STRENGTH;
        auto game = std::make_unique<Game>(whiteIsComputer ? strongest : Game::HUMAN, strongest,
                                           makeState(opening), Game::NO_PAUSE, agent);
        ASSERT_TRUE(match_testing::poll([&] { return hold.held.load(); }))
            << "Black's search never began";
        game.reset();
        EXPECT_TRUE(hold.sawStop) << "the search ran on after the match was left";
    }
}

TEST(MatchThreads, EachComputerTurnWaitsThePauseForItsOpponent) {
    // The pause that applies is nothing, the other one an hour: the turn shows only if the
    // match picked the right one.
    struct PaceCase {
        std::string name;
        int white;
        int black;
        Pace pace;
        int placements;  // once the computer has played
    };
    const std::vector<PaceCase> cases{
        {"mode B: the computer opens against a human", COMPUTER, Game::HUMAN, {0ms, 1h}, 1},
        {"mode W: the computer replies to a human", Game::HUMAN, COMPUTER, {0ms, 1h}, 2},
        {"mode X: the computer against itself", COMPUTER, COMPUTER, {1h, 0ms}, 2},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.white, c.black, State(), c.pace);
        if (c.white == Game::HUMAN) leftClick(game, 0);
        EXPECT_TRUE(waitUntil(
            game, [&](const MatchView& v) { return v.state.getPiecesPlaced() >= c.placements; },
            "the computer's placement"));
    }
}

TEST(MatchThreads, LeavingDuringAPauseEndsItAtOnce) {
    // An hour's pause: a match that slept through it would hang the test until its time-out.
    for (const bool blackIsComputer : {false, true}) {
        SCOPED_TRACE(blackIsComputer ? "mode X" : "mode B");
        // One turn deep, White's search scores each successor once and is then done: the pause
        // has begun, or is about to.
        const auto agent = std::make_shared<Agent>(1, 1);
        const std::uint64_t successors = State().getAllNextState().size();
        auto game = std::make_unique<Game>(COMPUTER, blackIsComputer ? COMPUTER : Game::HUMAN,
                                           State(), FOREVER, agent);
        ASSERT_TRUE(match_testing::poll([&] { return agent->evaluatedStates() == successors; }))
            << "White's search never ended";
        EXPECT_EQ(game->view().state.getPiecesPlaced(), 0) << "the pause was not waited";
        const auto leaving = std::chrono::steady_clock::now();
        game.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - leaving, 1min) << "a sixtieth of the pause";
    }
}

TEST(MatchThreads, TheComputersMillRemovesAPieceInTheSameTurn) {
    // The computer to move with two mills to close, each of which wins at once.
    struct MillCase {
        std::string name;
        int white;
        int black;
        Position start;
        Side side;
    };
    const std::vector<MillCase> cases{
        {"the computer plays White",
         COMPUTER,
         Game::HUMAN,
         {"WW. ... B.. ....BW .W. BW. W..", WHITE, 18},
         WHITE},
        {"the computer plays Black, colours swapped",
         Game::HUMAN,
         COMPUTER,
         {"BB. ... W.. ....WB .B. WB. B..", BLACK, 18},
         BLACK},
    };
    for (const MillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const State start = makeState(c.start);
        const Side opponent = Tolvane::opponent(c.side);
        Game game(c.white, c.black, start, Game::NO_PAUSE);
        // A turn is shown whole: no look at the match catches it between its clicks.
        const auto end = waitUntil(
            game,
            [&](const MatchView& v) {
                EXPECT_FALSE(v.state.getRemoveOpponent()) << "a mill shown before its removal";
                return v.state.getTurn() != c.side;
            },
            "the computer's turn");
        ASSERT_TRUE(end);
        EXPECT_EQ(end->winner, c.side);
        EXPECT_EQ(end->state.count(opponent), 2);
        const Marks marks = marksOf(*end);
        const bool topRow = marks == Marks{2, 14, marks.removedPoint};
        const bool middleColumn = marks == Marks{22, 21, marks.removedPoint};
        EXPECT_TRUE(topRow || middleColumn) << describe(marks);
        ASSERT_GE(marks.removedPoint, 0) << describe(marks);
        EXPECT_EQ(start.getBoardAt(marks.removedPoint), pieceOf(opponent)) << describe(marks);
        EXPECT_EQ(end->state.getBoardAt(marks.removedPoint), EMPTY) << describe(marks);
    }
}

TEST(MatchThreads, TheComputerPlaysItselfToTheEnd) {
    // Black's turn and then White's: both without input, and White wins.
    const auto start = std::chrono::steady_clock::now();
    Game game(COMPUTER, COMPUTER, makeState(BLACK_CANNOT_HOLD), Game::NO_PAUSE);
    const auto end = waitUntil(
        game, [](const MatchView& v) { return v.winner.has_value(); }, "the winner");
    ASSERT_TRUE(end);
    EXPECT_EQ(end->winner, WHITE);
    EXPECT_EQ(end->state.count(BLACK), 2);
    EXPECT_EQ(end->state.count(WHITE), 6);
    State final = end->state;
    EXPECT_TRUE(final.isTerminal());
    EXPECT_EQ(final.getTurn(), BLACK);
    // A decided match plays no further turn: Black's worker, were it woken, would play as
    // promptly as the two turns above did.
    match_testing::expectUnchangedFor(
        game, *end, match_testing::absenceWindow(std::chrono::steady_clock::now() - start, 2));
}

}  // namespace
}  // namespace Tolvane
