// What a match teaches: the turns played in notation, redo after a take-back, the hint and the
// judge's marks, all without changing the match.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include "match/game.h"
#include "match_support.h"
#include "rules/notation.h"
#include "selfplay_games.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
constexpr Side WHITE = Side::White;
using match_testing::describe;
using match_testing::makeState;
using match_testing::marksOf;
using match_testing::Position;
using match_testing::waitUntil;

constexpr int COMPUTER = 3;
constexpr int ADVICE_DEPTH = 4;  // the same advice on any machine, quickly
constexpr Pace FOREVER{1h, 1h};

// Plays `text` (one turn in notation) by its clicks, given at once so that none is lost to a
// busy machine (the match takes the mouse's clicks one at a time), and waits until the turn
// has ended.
void play(Game& game, const char* text) {
    const MatchView before = game.view();
    const TurnReading reading = readTurn(text, before.state);
    ASSERT_TRUE(reading.turn) << text << ": " << reading.error;
    game.playWholeTurn(clicksOf(*reading.turn));
    ASSERT_TRUE(waitUntil(
        game, [&](const MatchView& v) { return v.turns > before.turns; },
        std::string("the turn ") + text));
}

void playAll(Game& game, const std::vector<const char*>& turns) {
    for (const char* turn : turns)
        ASSERT_NO_FATAL_FAILURE(play(game, turn));
}

// The match once the judge has marked every person's turn.
MatchView judged(const Game& game) {
    const auto view = waitUntil(
        game, [](const MatchView& v) { return !v.judging; }, "the marks");
    return view ? *view : game.view();
}

TEST(MatchRecord, ListsTheTurnsAndForgetsThoseTakenBack) {
    Game game(Game::HUMAN, Game::HUMAN, State(), Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
    playAll(game, {"a7", "b6", "d7", "d6", "g7xd6", "f6"});
    judged(game);
    // Black's b6 and d6 let White close the top row: worth a piece.
    EXPECT_EQ(game.recordText(), "1. a7 b6 2. d7 d6? 3. g7xd6 f6");
    ASSERT_TRUE(game.takeBack());
    EXPECT_EQ(game.recordText(), "1. a7 b6 2. d7 d6? 3. g7xd6");
    ASSERT_TRUE(game.takeBack());
    EXPECT_EQ(game.recordText(), "1. a7 b6 2. d7 d6?");
}

TEST(MatchRecord, BlackAgainstTheComputerStartsWithItsTurn) {
    Game game(COMPUTER, Game::HUMAN, State(), Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.turns == 1; }, "White");
    ASSERT_TRUE(view);
    const std::string white = writeTurn(view->played.at(0));
    EXPECT_EQ(game.recordText(), "1. " + white);
    const char* reply = white == "d2" ? "d6" : "d2";
    ASSERT_NO_FATAL_FAILURE(play(game, reply));
    // Black's reply joins White's number; the computer's next turn opens number 2.
    EXPECT_EQ(game.recordText().rfind("1. " + white + " " + reply, 0), 0u) << game.recordText();
}

class Redo : public ::testing::Test {
protected:
    Game game_{Game::HUMAN, Game::HUMAN, State(), Game::NO_PAUSE, nullptr, ADVICE_DEPTH};
};

TEST_F(Redo, PutsBackExactlyWhatEachTakeBackRemoved) {
    playAll(game_, {"a7", "b6", "d7", "d6", "g7xd6"});
    const MatchView full = judged(game_);
    ASSERT_TRUE(game_.takeBack());
    const MatchView four = game_.view();
    ASSERT_TRUE(game_.takeBack());
    const MatchView three = game_.view();
    ASSERT_TRUE(game_.takeBack());
    ASSERT_EQ(game_.view().turns, 2);

    const struct {
        const char* name;
        const MatchView& expected;
    } steps[] = {{"the first redo", three}, {"the second redo", four}, {"the third redo", full}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(game_.redo());
        const MatchView view = game_.view();
        EXPECT_EQ(describe(view.state), describe(step.expected.state));
        EXPECT_EQ(describe(marksOf(view)), describe(marksOf(step.expected)));
        EXPECT_EQ(view.turns, step.expected.turns);
        EXPECT_EQ(view.played, step.expected.played);
    }
    EXPECT_EQ(game_.recordText(), "1. a7 b6 2. d7 d6? 3. g7xd6");
    // Nothing left to redo: nothing happens.
    EXPECT_FALSE(game_.redo());
    EXPECT_EQ(game_.view().turns, 5);
    // And play goes on from there.
    ASSERT_NO_FATAL_FAILURE(play(game_, "f6"));
}

TEST_F(Redo, ANewTurnDropsWhatWasTakenBack) {
    playAll(game_, {"a7", "b6", "d7"});
    ASSERT_TRUE(game_.takeBack());
    ASSERT_NO_FATAL_FAILURE(play(game_, "g7"));
    EXPECT_FALSE(game_.redo());
    EXPECT_EQ(writeRecord(game_.view().played), "1. a7 b6 2. g7");
}

class Hint : public ::testing::Test {
protected:
    // White to place g7 into a7-d7-g7 before Black closes a1-d1-g1.
    const State mill_ = makeState({"W W . ... ... ...... ... ... B B .", WHITE, 4});
};

TEST_F(Hint, NamesTheMillAndNeverPlays) {
    Game game(Game::HUMAN, Game::HUMAN, mill_, Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
    ASSERT_TRUE(game.askHint());
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.hint.has_value(); }, "hint");
    ASSERT_TRUE(view);
    const std::string turn = writeTurn(view->hint->turn);
    EXPECT_TRUE(turn == "g7xa1" || turn == "g7xd1") << turn;
    // It stays a hint: the match is as it was.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(describe(game.view().state), describe(mill_));
    EXPECT_EQ(game.view().turns, 0);
}

TEST_F(Hint, GoesWithATurnATakeBackAndARedo) {
    Game game(Game::HUMAN, Game::HUMAN, mill_, Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
    const auto askAndWait = [&game] {
        ASSERT_TRUE(game.askHint());
        ASSERT_TRUE(waitUntil(
            game, [](const MatchView& v) { return v.hint.has_value(); }, "hint"));
    };
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"a turn", [&game] { play(game, "g1"); }},
        {"a take-back", [&game] { ASSERT_TRUE(game.takeBack()); }},
        {"a redo", [&game] { ASSERT_TRUE(game.redo()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(askAndWait());
        c.action();
        EXPECT_FALSE(game.view().hint.has_value());
    }
}

TEST_F(Hint, NothingOnTheComputersTurnOrWithNoPersonOrOnceDecided) {
    Game computersTurn(COMPUTER, Game::HUMAN, State(), FOREVER, nullptr, ADVICE_DEPTH);
    EXPECT_FALSE(computersTurn.askHint());
    Game noPerson(COMPUTER, COMPUTER, State(), FOREVER, nullptr, ADVICE_DEPTH);
    EXPECT_FALSE(noPerson.askHint());
    // White closes g7-g4-g1 and takes Black down to two.
    Game decided(Game::HUMAN, Game::HUMAN,
                 makeState({"B . W ... B.. ....BW ... ... W . .", WHITE, 18}), Game::NO_PAUSE,
                 nullptr, ADVICE_DEPTH);
    ASSERT_NO_FATAL_FAILURE(play(decided, "a1-g1xa7"));
    ASSERT_TRUE(decided.view().winner);
    EXPECT_FALSE(decided.askHint());
}

// A game between people keeps the hint back while they play; its review gives it again, for
// the position where the game stopped, unless the board decided the game there.
TEST_F(Hint, ComesBackInTheReviewOfAGameBetweenPeopleWhereItStopped) {
    Game game(Game::HUMAN, Game::REMOTE, mill_, Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
    EXPECT_FALSE(game.askHint()) << "a hint while people play each other";
    game.conclude(std::nullopt);  // a draw agreed, say
    game.review();
    ASSERT_TRUE(game.askHint());
    const auto view = waitUntil(
        game, [](const MatchView& v) { return v.hint.has_value(); }, "the review's hint");
    ASSERT_TRUE(view);
    const std::string turn = writeTurn(view->hint->turn);
    EXPECT_TRUE(turn == "g7xa1" || turn == "g7xd1") << turn;

    // White closes g7-g4-g1 and takes Black down to two: nothing is left to hint.
    Game decided(Game::HUMAN, Game::REMOTE,
                 makeState({"B . W ... B.. ....BW ... ... W . .", WHITE, 18}), Game::NO_PAUSE,
                 nullptr, ADVICE_DEPTH);
    ASSERT_NO_FATAL_FAILURE(play(decided, "a1-g1xa7"));
    decided.conclude(WHITE);
    decided.review();
    EXPECT_FALSE(decided.askHint());
}

TEST(Judge, MarksATurnThatHandsOverAMillAndNotTheBlock) {
    // White must block a4, or Black closes a7-a4-a1.
    const State threat = makeState({"B W . . . W ... ...... ... ... B . .", WHITE, 4});
    const struct {
        const char* turn;
        const char* record;
    } cases[] = {{"g1", "1. g1?"}, {"a4", "1. a4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        Game game(Game::HUMAN, Game::HUMAN, threat, Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
        ASSERT_NO_FATAL_FAILURE(play(game, c.turn));
        judged(game);
        EXPECT_EQ(game.recordText(), c.record);
    }
}

TEST(Judge, LeavesTheComputersTurnsUnmarked) {
    Game game(Game::HUMAN, COMPUTER, State(), Game::NO_PAUSE, nullptr, ADVICE_DEPTH);
    // A first placement off the cross lines' middles hands Black nothing.
    ASSERT_NO_FATAL_FAILURE(play(game, "d2"));
    ASSERT_TRUE(waitUntil(
        game, [](const MatchView& v) { return v.turns == 2; }, "Black"));
    const MatchView view = judged(game);
    EXPECT_EQ(view.marks, (std::vector<std::string>{"", ""}));
}

// Every `every`-th position of the self-played games that is not over.
std::vector<State> benchmarkPositions(int every) {
    std::vector<State> positions;
    for (const std::int64_t code : selfplayPositions(every)) {
        State position;
        position.deserialize(code);
        if (State probe = position; !probe.isTerminal()) positions.push_back(position);
    }
    return positions;
}

// How many threads of this process besides the caller are running or ready to run: what
// the process asks of the processors at this moment, however busy the machine is. -1 where
// the system does not tell.
int runnableOthers() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const std::string self = std::to_string(gettid());
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream stat(task.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The state follows the thread's name, which ends with the last parenthesis.
        const auto name = text.rfind(')');
        if (name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'R') ++count;
    }
    return count;
#else
    return -1;
#endif
}

// The computer at strength 5 replies to a person's turn, once with the judge at work on that
// turn with strength 5's budget (the match's own advice), and once with no judge. The judge
// stands aside while the computer searches: one thread of the match runs meanwhile, not two,
// and the computer reaches the same depth on the whole.
TEST(Judge, TakesNoTimeNorDepthFromTheComputer) {
    // Twenty-odd positions, since the depth reached against the clock varies from one search
    // to the next by several turns.
    const std::vector<State> positions = benchmarkPositions(20);
    ASSERT_GE(positions.size(), 16u);
    Agent chooser(1);
    long runnable = 0;
    int samples = 0;
    int withJudge = 0;
    int withoutJudge = 0;
    int replies = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const State& start = positions[i];
        SCOPED_TRACE("position " + std::to_string(i) + ": " + describe(start));
        // The person's turn, as the page's "Your turn" field would hand it over.
        const State::Move turn = chooser.chooseMove(start, 1);
        const State afterIt = rules::apply(start, turnOfClicks(turn, !start.isMovingPhase()));
        if (State probe = afterIt; probe.isTerminal()) continue;

        const auto agent = std::make_shared<Agent>(7);
        const bool whiteIsPerson = start.getTurn() == WHITE;
        Game game(whiteIsPerson ? Game::HUMAN : 5, whiteIsPerson ? 5 : Game::HUMAN, start,
                  Game::NO_PAUSE, agent);
        game.playWholeTurn(turn);
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (game.view().turns < 2) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "no reply from the computer";
            if (const int others = runnableOthers(); others >= 0) {
                runnable += others;
                ++samples;
            }
            std::this_thread::sleep_for(1ms);
        }
        withJudge += agent->depthReached();

        Agent alone(7);
        alone.chooseMove(afterIt, 5);
        withoutJudge += alone.depthReached();
        ++replies;
    }
    ASSERT_GT(replies, 0);
    std::printf("%d replies: mean depth %.1f with the judge, %.1f without\n", replies,
                static_cast<double>(withJudge) / replies,
                static_cast<double>(withoutJudge) / replies);
    EXPECT_LE(std::abs(withJudge - withoutJudge), replies) << "more than one turn apart";
    if (samples > 0) {
        const double threads = static_cast<double>(runnable) / samples;
        std::printf("threads running while the computer thought: %.2f\n", threads);
        EXPECT_LT(threads, 1.5) << "the judge searched beside the computer";
    }
}

}  // namespace
}  // namespace Tolvane
