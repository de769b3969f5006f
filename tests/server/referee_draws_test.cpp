// The referee's draws of a game between people, played through it turn by turn: the end with
// its reason in the notices and the store, the turn after it refused, and the counts rebuilt
// from the record after a take-back and when a game is loaded.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "draw_games.h"
#include "rules/draws.h"
#include "server/memory_store.h"
#include "server/referee.h"
#include "server/seat_hash.h"

namespace Tolvane {
namespace {

using draw_games::joined;
using draw_games::MILL_WHILE_MOVING;
using draw_games::PLACING;
using draw_games::SHUFFLE;
using protocol::Ending;
using protocol::EndReason;
using protocol::ServerKind;

const std::string WHITE_TOKEN(64, 'a');
const std::string BLACK_TOKEN(64, 'b');
constexpr Seconds START = 1'800'000'000;
const Ending REPETITION{std::nullopt, EndReason::REPETITION};
const Ending NO_REMOVAL{std::nullopt, EndReason::NO_REMOVAL};

GameRecord seated(std::vector<std::string> turns = {}) {
    GameRecord record;
    record.code = "K4MXRT";
    record.created = START;
    record.whiteHash = seatHash(WHITE_TOKEN);
    record.blackHash = seatHash(BLACK_TOKEN);
    record.turns = std::move(turns);
    return record;
}

// Both seats held from the start, as in a rematch.
struct Table {
    MemoryStore store;
    Referee referee{stored(store), store, START};

    static GameRecord stored(MemoryStore& store) {
        EXPECT_TRUE(store.addGame(seated()));
        return seated();
    }
    const std::string& tokenOf(int number) const {
        return number % 2 == 1 ? WHITE_TOKEN : BLACK_TOKEN;
    }
    int next() const { return static_cast<int>(referee.record().turns.size()) + 1; }
    // Plays `turns`, each by its side; the outcome of the last.
    Outcome play(const std::vector<std::string>& turns) {
        Outcome last;
        for (const std::string& turn : turns) {
            const int number = next();
            last = referee.turn(tokenOf(number), number, turn);
            EXPECT_EQ(last.refusal, "") << "turn " << number << ' ' << turn;
            if (!last.refusal.empty()) break;
        }
        return last;
    }
    Outcome takeBack(const std::string& asker) {
        const std::string& answerer = asker == WHITE_TOKEN ? BLACK_TOKEN : WHITE_TOKEN;
        EXPECT_EQ(referee.askTakeBack(asker).refusal, "");
        return referee.answerTakeBack(answerer, true);
    }
};

TEST(RefereeDraws, EachRuleEndsTheGameAtItsTurnAndNotBefore) {
    const std::vector<std::string> quiet = draw_games::quietGame(rules::NO_REMOVAL_RUN);
    ASSERT_EQ(quiet.size(), PLACING.size() + rules::NO_REMOVAL_RUN);
    // The run counts again after a removal while moving: 3 turns, then 100 quiet ones.
    std::vector<std::string> afterMill = joined(PLACING, {MILL_WHILE_MOVING});
    for (const std::string& turn : draw_games::quietGame(rules::NO_REMOVAL_RUN, afterMill))
        afterMill.push_back(turn);
    ASSERT_EQ(afterMill.size(), PLACING.size() + 3 + rules::NO_REMOVAL_RUN);
    const auto allBut = [](const std::vector<std::string>& turns, std::size_t last) {
        return std::vector<std::string>(turns.begin(), turns.end() - last);
    };
    const struct {
        const char* name;
        std::vector<std::string> turns;
        std::optional<Ending> ending;
    } cases[] = {
        {"the second occurrence", joined(PLACING, {SHUFFLE}), std::nullopt},
        {"the third occurrence", joined(PLACING, {SHUFFLE, SHUFFLE}), REPETITION},
        {"a turn short of the run", allBut(quiet, 1), std::nullopt},
        {"the run", quiet, NO_REMOVAL},
        {"a removal while moving starts the run again", allBut(afterMill, 1), std::nullopt},
        {"the run after the removal", afterMill, NO_REMOVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        const Outcome last = table.play(c.turns);
        EXPECT_EQ(table.referee.record().ending, c.ending);
        if (!c.ending) {
            EXPECT_EQ(last.notices.size(), 1u);
            continue;
        }
        // Both players are told the end with its reason, and the store keeps it.
        ASSERT_EQ(last.notices.size(), 2u);
        EXPECT_EQ(last.notices[1].kind, ServerKind::RESULT);
        EXPECT_EQ(last.notices[1].ending, c.ending);
        EXPECT_EQ(table.store.loadAll().at(0).ending, c.ending);
        EXPECT_EQ(table.referee.snapshot().ending, c.ending);
        // Nothing is played after the end.
        const int number = table.next();
        EXPECT_EQ(table.referee.turn(table.tokenOf(number), number, "d5-c5").refusal,
                  "the game is over");
    }
}

TEST(RefereeDraws, ATakeBackRemovesItsPositionsFromTheCount) {
    const struct {
        const char* name;
        std::vector<std::string> before;
        bool whiteAsks;
        std::vector<std::string> after;
        std::optional<Ending> ending;
    } cases[] = {
        // The position after placing has occurred twice; Black's last turn, which brought it
        // back, is taken back and played again: that is its second occurrence, not its third.
        {"a repetition taken back counts once",
         joined(PLACING, {SHUFFLE}),
         false,
         {"g7-d7"},
         std::nullopt},
        // Taken back before the third occurrence, played again to it: the draw comes.
        {"and the third still comes",
         joined(PLACING, {SHUFFLE, {"d5-c5", "d7-g7", "c5-d5"}}),
         true,
         {"c5-d5", "g7-d7"},
         REPETITION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        table.play(c.before);
        ASSERT_EQ(table.takeBack(c.whiteAsks ? WHITE_TOKEN : BLACK_TOKEN).refusal, "");
        table.play(c.after);
        EXPECT_EQ(table.referee.record().ending, c.ending);
    }
}

// A game stored before the draws were refereed ends where they end it once loaded again; the
// turns after that are not played.
TEST(RefereeDraws, AStoredGameThatWentOnEndsAtItsDraw) {
    MemoryStore store;
    const std::vector<std::string> drawn = joined(PLACING, {SHUFFLE, SHUFFLE});
    const Referee loaded(seated(joined(drawn, {{"d5-c5"}})), store, START);
    EXPECT_EQ(loaded.record().ending, REPETITION);
    EXPECT_EQ(loaded.record().turns, drawn);
}

}  // namespace
}  // namespace Tolvane
