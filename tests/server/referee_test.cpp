// The referee of one game: every request that succeeds with the notices it sends, every refusal
// with its reason and nothing changed (in memory or in the store), whole games played to their
// end, and a game rebuilt from its store as it stood.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rules/notation.h"
#include "rules/point_names.h"
#include "server/memory_store.h"
#include "server/referee.h"
#include "server/seat_hash.h"

namespace Tolvane {
namespace {

using Global::EMPTY;
constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;
using protocol::EndReason;
using protocol::OfferStatus;
using protocol::ServerKind;
using protocol::ServerMessage;

// Requests carry these tokens as they are, while the records hold their seatHash. STRANGER is put
// in no record, so it stands for a token that fits neither seat.
const std::string WHITE_TOKEN(64, 'a');
const std::string BLACK_TOKEN(64, 'b');
const std::string STRANGER(64, 'c');
constexpr Seconds START = 1'800'000'000;

// A game whose creator took White; Black has joined unless `join` is false. Both are present.
struct Table {
    // Declared before the referee because members are built in this order: the referee's
    // initialiser adds the game to the store and then keeps working with it.
    MemoryStore store;
    Referee referee;

    explicit Table(bool join = true) : referee(created(store), store, START) {
        if (join) {
            // EXPECT, not ASSERT: googletest's ASSERT returns from the function, which a
            // constructor does not allow in that form.
            EXPECT_TRUE(referee.join(BLACK_TOKEN).refusal.empty());
        }
        // A new Referee counts both seats as away, as the reload test at the end relies on.
        // Without these two calls, the rows about leaving and claiming would start from the wrong
        // state.
        referee.presence(WHITE, true, START);
        referee.presence(BLACK, true, START);
    }

    // Stores the game before the referee exists and returns the same record, so both start out
    // equal. blackHash stays empty, which leaves Black's seat open for join.
    static GameRecord created(MemoryStore& store) {
        GameRecord record;
        record.code = "K4MXRT";
        record.created = START;
        record.whiteHash = seatHash(WHITE_TOKEN);
        EXPECT_TRUE(store.addGame(record));
        return record;
    }

    // Plays `turns` from the next number on, each by its side's token.
    void play(const std::vector<std::string>& turns) {
        for (const std::string& turn : turns) {
            // Read from the record anew for each turn, so play() may be called again after other
            // turns or a take-back. With two turns recorded the next is number 3, which is odd and
            // so White's.
            const int number = static_cast<int>(referee.record().turns.size()) + 1;
            const std::string& token = number % 2 == 1 ? WHITE_TOKEN : BLACK_TOKEN;
            const Outcome outcome = referee.turn(token, number, turn);
            // A refusal here ends play() but not the test that called it, which goes on with fewer
            // turns than it meant to play.
            ASSERT_EQ(outcome.refusal, "") << turn;
        }
    }
};

// Reduces the notices to their kinds in order, so one comparison checks that none is missing,
// extra or out of place.
std::vector<ServerKind> kindsOf(const Outcome& outcome) {
    std::vector<ServerKind> kinds;
    for (const ServerMessage& m : outcome.notices)
        kinds.push_back(m.kind);
    return kinds;
}

// White's d6-d7 then closes a7-d7-g7 with a removal: the opening of two mills to come.
const std::vector<std::string> OPENING = {"a7", "b6", "g7", "f6", "d6", "f4"};

// Each row gets a table of its own: `setup` brings it to the position, `request` makes the one
// call under test, and `check` looks at what is particular to that row. What holds for all rows,
// the kinds of notice, the game's code and the agreement of store and referee, is checked once in
// the loop below, so a new row gets it for free.
TEST(Referee, EveryRequestDoesWhatItSaysAndTellsEveryone) {
    const struct {
        const char* name;
        std::function<void(Table&)> setup;
        std::function<Outcome(Referee&)> request;
        std::vector<ServerKind> notices;
        std::function<void(const Referee&, const Outcome&)> check;
    } cases[] = {
        {"join",
         [](Table&) {},
         [](Referee& r) { return r.join(BLACK_TOKEN); },
         {ServerKind::GAME},
         [](const Referee& r, const Outcome& o) {
             EXPECT_TRUE(r.started());
             // The seat is found through the token Black joined with, which shows that join took
             // that token's hash into the record.
             EXPECT_EQ(r.seatOf(BLACK_TOKEN), BLACK);
             EXPECT_TRUE(o.notices[0].started);
         }},
        {"turn, written loosely",
         [](Table& t) { t.play({"d2"}); },
         [](Referee& r) { return r.turn(BLACK_TOKEN, 2, " D6 "); },
         {ServerKind::TURN},
         [](const Referee& r, const Outcome& o) {
             EXPECT_EQ(o.notices[0].number, 2);
             // The spaces and the capital of " D6 " are gone from both the notice and the record,
             // so the other player and the store get the same tidy text.
             EXPECT_EQ(o.notices[0].turn, "d6");
             EXPECT_EQ(r.record().turns, (std::vector<std::string>{"d2", "d6"}));
         }},
        {"turn closing a mill",
         [](Table& t) { t.play(OPENING); },
         [](Referee& r) { return r.turn(WHITE_TOKEN, 7, "d7xf4"); },
         {ServerKind::TURN},
         [](const Referee& r, const Outcome&) {
             // Black had placed b6, f6 and f4, and the removal of f4 leaves two.
             EXPECT_EQ(r.state().count(BLACK), 2);
             EXPECT_FALSE(r.over());  // still placing: two pieces lose only when moving
         }},
        {"resign",
         [](Table& t) { t.play({"d2"}); },
         [](Referee& r) { return r.resign(WHITE_TOKEN); },
         {ServerKind::RESULT},
         [](const Referee& r, const Outcome& o) {
             // An Ending names the winner, not the side that acted: White resigns, so Black stands
             // here.
             EXPECT_EQ(o.notices[0].ending, (protocol::Ending{BLACK, EndReason::RESIGNED}));
             EXPECT_TRUE(r.over());
         }},
        {"take-back asked",
         [](Table& t) { t.play({"d2"}); },
         [](Referee& r) { return r.askTakeBack(WHITE_TOKEN); },
         {ServerKind::OFFER},
         [](const Referee& r, const Outcome& o) {
             EXPECT_EQ(o.notices[0].status, OfferStatus::OPEN);
             EXPECT_EQ(o.notices[0].offer->side, WHITE);
             EXPECT_TRUE(r.snapshot().offer);
         }},
        {"take-back of the last turn accepted",
         [](Table& t) {
             t.play({"d2", "d6", "a7"});
             t.referee.askTakeBack(WHITE_TOKEN);
         },
         [](Referee& r) { return r.answerTakeBack(BLACK_TOKEN, true); },
         {ServerKind::OFFER, ServerKind::GAME},
         [](const Referee& r, const Outcome& o) {
             EXPECT_EQ(o.notices[0].status, OfferStatus::ACCEPTED);
             // White asks just after its own a7, so one turn goes: d2, d6, a7 becomes d2, d6. The
             // position is checked as well as the list, because the board has to be put back along
             // with the turns.
             EXPECT_EQ(o.notices[1].turns, (std::vector<std::string>{"d2", "d6"}));
             EXPECT_EQ(r.state().getBoardAt(pointFromName("a7")), EMPTY);
             EXPECT_EQ(r.state().getTurn(), WHITE);
         }},
        {"take-back with the reply accepted",
         [](Table& t) {
             t.play({"d2", "d6", "a7"});
             t.referee.askTakeBack(BLACK_TOKEN);
         },
         [](Referee& r) { return r.answerTakeBack(WHITE_TOKEN, true); },
         {ServerKind::OFFER, ServerKind::GAME},
         [](const Referee& r, const Outcome&) {
             // Black asks after White has already replied, so two turns go, a7 and then d6. Only
             // d2 is left and Black is to move again, free to play another second turn.
             EXPECT_EQ(r.record().turns, (std::vector<std::string>{"d2"}));
             EXPECT_EQ(r.state().getTurn(), BLACK);
         }},
        {"take-back declined",
         [](Table& t) {
             t.play({"d2"});
             t.referee.askTakeBack(WHITE_TOKEN);
         },
         [](Referee& r) { return r.answerTakeBack(BLACK_TOKEN, false); },
         {ServerKind::OFFER},
         [](const Referee& r, const Outcome& o) {
             EXPECT_EQ(o.notices[0].status, OfferStatus::DECLINED);
             // Declining closes the offer without touching the game: the turn stays, and no GAME
             // notice is sent.
             EXPECT_EQ(r.record().turns.size(), 1u);
             EXPECT_FALSE(r.snapshot().offer);
         }},
        {"draw offered",
         [](Table&) {},
         [](Referee& r) { return r.offerDraw(BLACK_TOKEN); },
         {ServerKind::OFFER},
         [](const Referee&, const Outcome& o) { EXPECT_EQ(o.notices[0].offer->side, BLACK); }},
        {"draw accepted",
         [](Table& t) { t.referee.offerDraw(BLACK_TOKEN); },
         [](Referee& r) { return r.answerDraw(WHITE_TOKEN, true); },
         {ServerKind::OFFER, ServerKind::RESULT},
         [](const Referee& r, const Outcome& o) {
             // No winner in the Ending means a draw. The OFFER notice that closes the offer comes
             // first, so the result is at index 1.
             EXPECT_EQ(o.notices[1].ending, (protocol::Ending{std::nullopt, EndReason::AGREED}));
             EXPECT_TRUE(r.over());
         }},
        {"draw declined",
         [](Table& t) { t.referee.offerDraw(BLACK_TOKEN); },
         [](Referee& r) { return r.answerDraw(WHITE_TOKEN, false); },
         {ServerKind::OFFER},
         [](const Referee& r, const Outcome&) { EXPECT_FALSE(r.over()); }},
        {"a turn withdraws an open offer",
         [](Table& t) { t.referee.offerDraw(BLACK_TOKEN); },
         [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "d2"); },
         {ServerKind::TURN},
         [](const Referee& r, const Outcome&) { EXPECT_FALSE(r.snapshot().offer); }},
        {"away",
         [](Table&) {},
         [](Referee& r) { return r.presence(BLACK, false, START + 5); },
         {ServerKind::PRESENCE},
         [](const Referee& r, const Outcome& o) {
             // The notice tells that a seat is now empty, and the snapshot must agree while
             // White's seat stays as it was.
             EXPECT_FALSE(o.notices[0].present);
             EXPECT_FALSE(r.snapshot().blackPresent);
             EXPECT_TRUE(r.snapshot().whitePresent);
         }},
        {"present again tells nothing new",
         [](Table&) {},
         [](Referee& r) { return r.presence(BLACK, true, START + 5); },
         {},
         nullptr},
        {"claim after two minutes away",
         [](Table& t) { t.referee.presence(BLACK, false, START + 10); },
         [](Referee& r) { return r.claim(WHITE_TOKEN, START + 10 + Referee::CLAIM_AFTER); },
         {ServerKind::RESULT},
         [](const Referee&, const Outcome& o) {
             // The claim comes exactly CLAIM_AFTER seconds after Black left at START + 10, and
             // that is enough: the limit itself is included. The refusal test below tries one
             // second less.
             EXPECT_EQ(o.notices[0].ending, (protocol::Ending{WHITE, EndReason::ABANDONED}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Black must not have joined yet in the row that tests joining. The comparison is by the
        // row's name, so renaming that row would give it a full table and a refusal.
        Table table(std::string_view(c.name) != "join");
        c.setup(table);
        const Outcome outcome = c.request(table.referee);
        // Comes before the checks because they index into the notices, and a refused request has
        // none to look at.
        ASSERT_EQ(outcome.refusal, "");
        EXPECT_EQ(kindsOf(outcome), c.notices);
        for (const ServerMessage& m : outcome.notices)
            EXPECT_EQ(m.code, "K4MXRT");
        // A row may give nullptr for `check`, and calling an empty std::function would throw.
        if (c.check) c.check(table.referee, outcome);
        // The store holds what the referee holds.
        const std::vector<GameRecord> stored = table.store.loadAll();
        // The lines below read stored[0], so a wrong count has to stop the test here.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].turns, table.referee.record().turns);
        EXPECT_EQ(stored[0].ending, table.referee.record().ending);
        // Compared for the sake of join, which changes neither turns nor ending but fills Black's
        // seat.
        EXPECT_EQ(stored[0].blackHash, table.referee.record().blackHash);
    }
}

// Each row makes one request that must fail, and the loop compares the game before and after it in
// three ways: the snapshot clients would get, the position, and the store's records. A referee
// that changed its memory before finding out that the store had failed would be caught by the rows
// that set failWrites.
TEST(Referee, EveryRefusalSaysWhyAndChangesNothing) {
    const auto play = [](std::vector<std::string> turns) {
        // Captures the turns by value, since the parameter is gone by the time the loop runs the
        // setup. play({}) makes a setup that plays nothing.
        return [turns](Table& t) { t.play(turns); };
    };
    // The long removal row, traced: Black's a1, d1 and g1 close a mill on turn 6 and take b2, and
    // turn 8 puts b4 outside it. White's d7 on turn 9 closes a7-d7-g7, but may not take a1 while
    // b4 is there to be taken.
    const struct {
        const char* name;
        std::function<void(Table&)> setup;
        std::function<Outcome(Referee&)> request;
        const char* reason;
        // Rows that leave this out play with both seats filled. The two that set it to false need
        // Black's seat open: one to play too early, the other to join.
        bool joined = true;
    } cases[] = {
        {"missing token", play({}), [](Referee& r) { return r.turn("", 1, "d2"); },
         "no seat's token"},
        {"wrong token", play({}), [](Referee& r) { return r.turn(STRANGER, 1, "d2"); },
         "holds no seat"},
        {"the other side's turn", play({}), [](Referee& r) { return r.turn(BLACK_TOKEN, 1, "d2"); },
         "it is White's turn"},
        {"White's token on Black's turn", play({"d2"}),
         [](Referee& r) { return r.turn(WHITE_TOKEN, 2, "d6"); }, "it is Black's turn"},
        {"duplicate number", play({"d2"}), [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "d2"); },
         "turn 1 was played already"},
        {"number from the future", play({"d2"}),
         [](Referee& r) { return r.turn(BLACK_TOKEN, 3, "d6"); },
         "out of order: the next is turn 2"},
        {"no point", play({}), [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "d4"); },
         "d4 is no point"},
        {"point taken", play({"d2"}), [](Referee& r) { return r.turn(BLACK_TOKEN, 2, "d2"); },
         "d2 is taken"},
        {"unreadable", play({}), [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "hello"); },
         "cannot read"},
        {"mill without removal", play(OPENING),
         [](Referee& r) { return r.turn(WHITE_TOKEN, 7, "d7"); },
         "a mill: name the piece to remove"},
        {"removal from a mill while another piece stands outside it",
         play({"a7", "a1", "g7", "d1", "b2", "g1xb2", "f2", "b4"}),
         [](Referee& r) { return r.turn(WHITE_TOKEN, 9, "d7xa1"); },
         "a1 stands in a mill and cannot be removed"},
        {"turn after the end", [](Table& t) { t.referee.resign(BLACK_TOKEN); },
         [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "d2"); }, "the game is over"},
        {"turn before the friend joined", play({}),
         [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "d2"); }, "has not joined yet", false},
        {"join a full game", play({}), [](Referee& r) { return r.join(STRANGER); },
         "both seats are taken"},
        {"resign twice", [](Table& t) { t.referee.resign(BLACK_TOKEN); },
         [](Referee& r) { return r.resign(WHITE_TOKEN); }, "the game is over"},
        {"resign without a seat", play({}), [](Referee& r) { return r.resign(STRANGER); },
         "holds no seat"},
        {"take-back with nothing played", play({}),
         [](Referee& r) { return r.askTakeBack(WHITE_TOKEN); }, "no turn to take back"},
        {"take-back before one's first turn", play({"d2"}),
         [](Referee& r) { return r.askTakeBack(BLACK_TOKEN); }, "no turn to take back"},
        {"take-back over an open offer",
         [](Table& t) {
             t.play({"d2"});
             // Black's draw offer is still open when White asks, although it is an offer of
             // another kind: one open offer of either sort blocks the next.
             t.referee.offerDraw(BLACK_TOKEN);
         },
         [](Referee& r) { return r.askTakeBack(WHITE_TOKEN); }, "an offer is open already"},
        {"take-back answered when none asked", play({"d2"}),
         [](Referee& r) { return r.answerTakeBack(BLACK_TOKEN, true); }, "no take-back was asked"},
        {"take-back answered by its asker",
         [](Table& t) {
             t.play({"d2"});
             // White's token is good and a take-back is open, so what is refused is that the asker
             // answers itself.
             t.referee.askTakeBack(WHITE_TOKEN);
         },
         [](Referee& r) { return r.answerTakeBack(WHITE_TOKEN, true); }, "no take-back was asked"},
        {"draw answered when none offered", play({}),
         [](Referee& r) { return r.answerDraw(WHITE_TOKEN, true); }, "no draw was offered"},
        {"draw answered with a take-back's answer",
         [](Table& t) { t.referee.offerDraw(WHITE_TOKEN); },
         [](Referee& r) { return r.answerTakeBack(BLACK_TOKEN, true); }, "no take-back was asked"},
        {"draw offered twice", [](Table& t) { t.referee.offerDraw(WHITE_TOKEN); },
         [](Referee& r) { return r.offerDraw(BLACK_TOKEN); }, "an offer is open already"},
        {"claim while the opponent is present", play({}),
         [](Referee& r) { return r.claim(WHITE_TOKEN, START + 1000); }, "Black is present"},
        {"claim too early", [](Table& t) { t.referee.presence(BLACK, false, START + 10); },
         [](Referee& r) { return r.claim(WHITE_TOKEN, START + 10 + Referee::CLAIM_AFTER - 1); },
         "away 119 s"},
        {"store refuses a turn", [](Table& t) { t.store.failWrites = true; },
         [](Referee& r) { return r.turn(WHITE_TOKEN, 1, "d2"); }, "could not store"},
        {"store refuses a resignation", [](Table& t) { t.store.failWrites = true; },
         [](Referee& r) { return r.resign(WHITE_TOKEN); }, "could not store"},
        {"store refuses a take-back",
         [](Table& t) {
             t.play({"d2"});
             t.referee.askTakeBack(WHITE_TOKEN);
             // Set last, because the turn before it has to reach the store; set earlier, the
             // refusal would already come from play().
             t.store.failWrites = true;
         },
         [](Referee& r) { return r.answerTakeBack(BLACK_TOKEN, true); }, "could not store"},
        {"store refuses a join", [](Table& t) { t.store.failWrites = true; },
         [](Referee& r) { return r.join(BLACK_TOKEN); }, "could not store", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table table(c.joined);
        c.setup(table);
        // Taken as copies after the setup, so the request cannot change what it is compared with.
        const ServerMessage before = table.referee.snapshot();
        const State state = table.referee.state();
        const bool failing = table.store.failWrites;
        // The failure is lifted while the store is read and then put back, so that the request
        // below still meets the failing store its row asked for.
        table.store.failWrites = false;
        const std::vector<GameRecord> stored = table.store.loadAll();
        table.store.failWrites = failing;

        const Outcome outcome = c.request(table.referee);
        // A part of the text is enough, and a mismatch prints the whole refusal.
        EXPECT_NE(outcome.refusal.find(c.reason), std::string::npos) << outcome.refusal;
        // A refusal goes to the asker alone, so nothing may be left for the other player to be
        // told.
        EXPECT_TRUE(outcome.notices.empty());
        EXPECT_EQ(table.referee.snapshot(), before);
        EXPECT_EQ(table.referee.state(), state);
        table.store.failWrites = false;
        EXPECT_EQ(table.store.loadAll(), stored);
    }
}

// Random legal turns from the empty board until the side to move has lost, at most `longest`;
// empty when the game lasts longer.
std::vector<std::string> randomGame(unsigned seed, std::size_t longest) {
    // The standard fixes the numbers mt19937 gives for a seed, and the taking of a remainder below
    // adds no choice of the library's, as a distribution would. A seed that fails therefore fails
    // again with the same game.
    std::mt19937 random(seed);
    State state;
    std::vector<std::string> turns;
    while (!state.isTerminal()) {
        // Tested after isTerminal, so a game that ends on exactly turn `longest` is still
        // returned. With 300, one that is undecided after 300 turns gives an empty list, not a
        // game cut short.
        if (turns.size() == longest) return {};
        // Must not be empty, as the remainder below divides by its size; this relies on a position
        // that is not terminal having at least one turn.
        const std::set<std::int64_t> next = state.getAllNextState();
        auto it = next.begin();
        std::advance(it, random() % next.size());
        // The phase is asked of the position before the turn is applied, the one in which the
        // clicks are made.
        const Turn turn = turnOfClicks(state.getMove(*it), state.isPlacingPhase());
        turns.push_back(writeTurn(turn));
        state = rules::apply(state, turn);
    }
    return turns;
}

// Plays up to four random games through the referee, as text, and checks that it ends them where
// the rules alone did. randomGame knows nothing of draws, while the referee ends a game at a third
// repetition, so the seeds that are used must give games without such an end before their last
// turn.
TEST(Referee, WholeGamesEndByTheRulesAndAreRebuiltFromTheStore) {
    int ended = 0;
    for (unsigned seed = 1; seed <= 40 && ended < 4; ++seed) {
        const std::vector<std::string> turns = randomGame(seed, 300);
        // Too long a game is passed over and not counted, which is why more seeds are offered than
        // games wanted.
        if (turns.empty()) continue;
        ++ended;
        SCOPED_TRACE("seed " + std::to_string(seed));
        Table table;
        // All but the last turn, which is played on its own below so that its outcome can be
        // looked at. The list cannot be empty here, so end() - 1 is valid.
        table.play({turns.begin(), turns.end() - 1});
        EXPECT_FALSE(table.referee.over());
        const int last = static_cast<int>(turns.size());
        const std::string& token = last % 2 == 1 ? WHITE_TOKEN : BLACK_TOKEN;
        const Outcome outcome = table.referee.turn(token, last, turns.back());
        ASSERT_EQ(kindsOf(outcome),
                  (std::vector<ServerKind>{ServerKind::TURN, ServerKind::RESULT}));
        // The game stops when the side to move has lost, so the winner is whoever made the last
        // turn: White after 57 turns, Black after 58.
        EXPECT_EQ(outcome.notices[1].ending->winner, last % 2 == 1 ? WHITE : BLACK);
        // Sent with the token and number that would be next in line, so that neither the side nor
        // the order can be the reason for the refusal.
        const Outcome after = table.referee.turn(token == WHITE_TOKEN ? BLACK_TOKEN : WHITE_TOKEN,
                                                 last + 1, turns.front());
        EXPECT_EQ(after.refusal, "the game is over");

        // A server started again from the store serves the same game.
        const Referee again(table.store.loadAll().at(0), table.store, START);
        EXPECT_EQ(again.state(), table.referee.state());
        EXPECT_EQ(again.record(), table.referee.record());
        EXPECT_EQ(again.seatOf(BLACK_TOKEN), BLACK);
    }
    // Without this count the test would pass with nothing checked, should the seeds give no game
    // short enough.
    EXPECT_EQ(ended, 4);
}

// A take-back must reach the store as well: after d2, d6, a7 White takes a7 back and plays g7 as
// the new turn 3, so the reloaded record has to read d2, d6, g7.
TEST(Referee, AReloadedGameStandsWhereItStoodAndItsSeatsAreAway) {
    Table table;
    table.play({"d2", "d6", "a7"});
    table.referee.askTakeBack(WHITE_TOKEN);
    table.referee.answerTakeBack(BLACK_TOKEN, true);
    table.play({"g7"});
    Referee again(table.store.loadAll().at(0), table.store, START + 50);
    EXPECT_EQ(again.record().turns, (std::vector<std::string>{"d2", "d6", "g7"}));
    EXPECT_EQ(again.state(), table.referee.state());
    EXPECT_FALSE(again.snapshot().whitePresent);
    // No one told this referee that Black left, so the time away counts from the load at START +
    // 50. A restart thus gives an absent player the full wait again before the game can be
    // claimed.
    EXPECT_EQ(again.claim(WHITE_TOKEN, START + 50 + Referee::CLAIM_AFTER).refusal, "");
}

}  // namespace
}  // namespace Tolvane
