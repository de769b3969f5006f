// A rematch through the lobby: offered after the end by a seat's holder, answered by the other,
// and once accepted a new game with the colours swapped whose seats go to the two players'
// connections alone; the finished game stays as it ended.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "counting_random.h"
#include "lobby_reads.h"
#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "server/lobby.h"
#include "server/memory_store.h"

namespace Tolvane {
namespace {

using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::OfferStatus;
using protocol::ServerKind;
using protocol::ServerMessage;

// Plays whole rematches against a Lobby held in memory, with no network and the time fixed at NOW.
// Players seats two connections and a watcher, and its helpers send one message each and hand back
// only the reads that message caused, so a check concerns that step and not earlier ones. The
// lobby keeps its state from call to call, which makes the order matter: the game has to end
// before an offer stands, and an offer has to stand before an answer counts. The last test runs
// the refusals as a table, with a fresh Players for each row.
constexpr Seconds NOW = 1'800'000'000;
constexpr ConnectionId ALICE = 1, BOB = 2, WATCHER = 3;
// Sent by WATCHER as its token in the table below. It belongs to neither seat, so the lobby must
// refuse it whatever state the game is in.
const std::string STRANGER(64, 'c');

using lobby_testing::find;
using lobby_testing::Read;

// Alice creates as White, Bob joins, a watcher watches.
struct Players {
    // The create has to come first, since its answer carries the code that the join and the watch
    // name. Each token is taken from the read addressed to its own player, so whiteToken_ stays
    // Alice's and blackToken_ Bob's for the finished game, even after a rematch has swapped the
    // colours.
    Players() {
        const std::vector<Read> created =
            send(ALICE, {.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE});
        code_ = find(created, ALICE, ServerKind::CREATED)->code;
        whiteToken_ = find(created, ALICE, ServerKind::CREATED)->token;
        const std::vector<Read> joined = send(BOB, {.kind = ClientKind::JOIN, .code = code_});
        blackToken_ = find(joined, BOB, ServerKind::JOINED)->token;
        send(WATCHER, {.kind = ClientKind::WATCH, .code = code_});
    }

    // The message goes in as written client text and the replies are read back, so the protocol's
    // encoding is exercised too. The connection and the token inside the message are independent:
    // a test may pair either with the other.
    std::vector<Read> send(ConnectionId from, const ClientMessage& m) {
        return lobby_testing::read(lobby_.receive(from, protocol::writeClient(m), NOW));
    }
    // An empty code means the first game. code_ does not move on to the rematch, so a message for
    // the new game must name that game's code itself.
    ClientMessage seat(ClientKind kind, const std::string& token, bool accept = false,
                       const std::string& code = {}) const {
        return {
            .kind = kind, .code = code.empty() ? code_ : code, .token = token, .accept = accept};
    }
    // White gives up, so the ending is a win for Black by resignation, which the first test looks
    // for again at its close.
    std::vector<Read> resign() { return send(ALICE, seat(ClientKind::RESIGN, whiteToken_)); }
    std::vector<Read> offer(ConnectionId from, const std::string& token) {
        return send(from, seat(ClientKind::REMATCH, token));
    }
    std::vector<Read> answer(ConnectionId from, const std::string& token, bool accept) {
        return send(from, seat(ClientKind::REMATCH_ANSWER, token, accept));
    }

    MemoryStore store_;
    ::Tolvane::testing::CountingRandom random_;
    // Members are built in the order they are declared, so the store and the random source must
    // stand above the lobby that is constructed from them.
    Lobby lobby_{store_, random_};
    std::string code_, whiteToken_, blackToken_;
};

TEST(Rematch, AcceptedItSwapsTheColoursAndMovesBothPlayersToTheNewGame) {
    Players t;
    t.resign();
    const std::vector<Read> offered = t.offer(ALICE, t.whiteToken_);
    for (ConnectionId to : {ALICE, BOB, WATCHER}) {
        SCOPED_TRACE(to);
        const ServerMessage* open = find(offered, to, ServerKind::OFFER);
        ASSERT_TRUE(open);
        // The side in an open offer is that of the seat that made it, here Alice's White. The
        // maker and the watcher are told as well as the player who must answer.
        EXPECT_EQ(open->offer, (protocol::OpenOffer{protocol::Offer::REMATCH, Side::White}));
        EXPECT_EQ(open->status, OfferStatus::OPEN);
    }

    const std::vector<Read> accepted = t.answer(BOB, t.blackToken_, true);
    EXPECT_EQ(find(accepted, WATCHER, ServerKind::OFFER)->status, OfferStatus::ACCEPTED);
    // The watcher learns that the offer was accepted but gets no REMATCH, the message that carries
    // a seat and its token in the new game.
    EXPECT_FALSE(find(accepted, WATCHER, ServerKind::REMATCH));
    const ServerMessage* alice = find(accepted, ALICE, ServerKind::REMATCH);
    const ServerMessage* bob = find(accepted, BOB, ServerKind::REMATCH);
    ASSERT_TRUE(alice && bob);
    EXPECT_EQ(alice->side, Side::Black);
    EXPECT_EQ(bob->side, Side::White);
    EXPECT_EQ(alice->previous, t.code_);
    EXPECT_EQ(alice->code, bob->code);
    EXPECT_NE(alice->code, t.code_);
    const std::string next = alice->code;
    const std::string alicesToken = alice->token, bobsToken = bob->token;
    EXPECT_NE(alicesToken, t.whiteToken_);
    EXPECT_NE(bobsToken, t.blackToken_);
    // Each token goes to its holder alone.
    for (const Read& r : accepted) {
        const std::string text = protocol::writeServer(r.message);
        // The whole written message is searched rather than its token field, so a token slipping
        // into any other field would fail here too.
        EXPECT_TRUE(r.to == ALICE || text.find(alicesToken) == std::string::npos) << text;
        EXPECT_TRUE(r.to == BOB || text.find(bobsToken) == std::string::npos) << text;
    }
    // They have left the finished game: its watcher sees them go, and they hear of it no more.
    int gone = 0;
    for (const Read& r : accepted)
        if (r.message.kind == ServerKind::PRESENCE && r.message.code == t.code_) {
            EXPECT_EQ(r.to, WATCHER);
            EXPECT_FALSE(r.message.present);
            ++gone;
        }
    // One departure for Alice and one for Bob. Any presence read for the old game sent to either
    // of them would already have failed the check on the receiver above.
    EXPECT_EQ(gone, 2);
    // Both see the new game begin, with both seats taken.
    for (ConnectionId to : {ALICE, BOB}) {
        const ServerMessage* game = find(accepted, to, ServerKind::GAME);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->code, next);
        EXPECT_TRUE(game->started);
        EXPECT_TRUE(game->turns.empty());
        EXPECT_FALSE(game->ending);
    }
    // The finished game is kept beside the new one, 1 + 1 = 2, in the lobby and in the store
    // alike.
    EXPECT_EQ(t.lobby_.gameCount(), 2u);
    EXPECT_EQ(t.store_.loadAll().size(), 2u);

    // The new tokens play the new game, White's now Bob's; the old ones act on it no more.
    const ClientMessage oldWhite{
        .kind = ClientKind::TURN, .code = next, .token = t.whiteToken_, .number = 1, .turn = "d2"};
    EXPECT_TRUE(find(t.send(ALICE, oldWhite), ALICE, ServerKind::REFUSED));
    // The same first turn with another token, sent by its holder. That it goes through shows the
    // turn itself was good, so Alice's refusal came from who sent it.
    ClientMessage bobsTurn = oldWhite;
    bobsTurn.token = bobsToken;
    const std::vector<Read> played = t.send(BOB, bobsTurn);
    EXPECT_TRUE(find(played, ALICE, ServerKind::TURN));
    EXPECT_FALSE(find(played, WATCHER, ServerKind::TURN));  // it watches the finished game
    // The finished game is still served as it ended.
    const std::vector<Read> watched = t.send(WATCHER, {.kind = ClientKind::WATCH, .code = t.code_});
    const ServerMessage* old = find(watched, WATCHER, ServerKind::GAME);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->ending, (protocol::Ending{Side::Black, protocol::EndReason::RESIGNED}));
}

// Each player offered it before seeing the other's offer: the second offer accepts the first.
TEST(Rematch, OffersThatCrossAgree) {
    Players t;
    t.resign();
    t.offer(ALICE, t.whiteToken_);
    // No REMATCH_ANSWER is sent in this test: an offer from the other seat does the work of one. A
    // second offer from the same seat is refused instead, as the table below shows.
    const std::vector<Read> crossed = t.offer(BOB, t.blackToken_);
    EXPECT_EQ(find(crossed, ALICE, ServerKind::OFFER)->status, OfferStatus::ACCEPTED);
    ASSERT_TRUE(find(crossed, ALICE, ServerKind::REMATCH));
    EXPECT_EQ(find(crossed, BOB, ServerKind::REMATCH)->side, Side::White);
    EXPECT_EQ(t.lobby_.gameCount(), 2u);
}

TEST(Rematch, DeclinedItLeavesTheGameOverAndMayBeOfferedAgain) {
    Players t;
    t.resign();
    t.offer(BOB, t.blackToken_);
    const std::vector<Read> declined = t.answer(ALICE, t.whiteToken_, false);
    EXPECT_EQ(find(declined, BOB, ServerKind::OFFER)->status, OfferStatus::DECLINED);
    EXPECT_FALSE(find(declined, BOB, ServerKind::REMATCH));
    EXPECT_EQ(t.lobby_.gameCount(), 1u);
    // Here the player who declined makes the new offer, and it reaches Bob: a decline closes that
    // one offer, not the matter.
    EXPECT_TRUE(find(t.offer(ALICE, t.whiteToken_), BOB, ServerKind::OFFER));
}

TEST(Rematch, OnlyTheSeatsOfAFinishedGameOfferAndAnswer) {
    const struct {
        const char* name;
        // Brings a fresh game to the state the row needs. Its own replies are dropped, so only the
        // refused message is checked.
        std::function<void(Players&)> setup;
        ConnectionId from;
        ClientKind kind;
        bool whites;  // the token: White's, else the stranger's or Black's (below)
        bool stranger;
        const char* reason;
    } cases[] = {
        {"before the end", [](Players&) {}, ALICE, ClientKind::REMATCH, true, false,
         "the game is not over"},
        {"a stranger's token", [](Players& t) { t.resign(); }, WATCHER, ClientKind::REMATCH, false,
         true, "the token holds no seat"},
        {"offered twice",
         [](Players& t) {
             t.resign();
             t.offer(ALICE, t.whiteToken_);
         },
         ALICE, ClientKind::REMATCH, true, false, "an offer is open already"},
        {"answered by its maker",
         [](Players& t) {
             t.resign();
             t.offer(ALICE, t.whiteToken_);
         },
         ALICE, ClientKind::REMATCH_ANSWER, true, false, "no rematch was offered to you"},
        {"answered with none offered", [](Players& t) { t.resign(); }, BOB,
         ClientKind::REMATCH_ANSWER, false, false, "no rematch was offered to you"},
        {"answered by a stranger",
         [](Players& t) {
             t.resign();
             t.offer(ALICE, t.whiteToken_);
         },
         WATCHER, ClientKind::REMATCH_ANSWER, false, true, "the token holds no seat"},
        {"accepted once its maker left",
         [](Players& t) {
             t.resign();
             t.offer(ALICE, t.whiteToken_);
             // The offer was made properly, but its maker's connection is gone by the time Bob
             // accepts, and no game may start without both players there.
             t.lobby_.leave(ALICE, NOW);
         },
         BOB, ClientKind::REMATCH_ANSWER, false, false, "White has left"},
        {"offered after one was agreed",
         [](Players& t) {
             t.resign();
             t.offer(ALICE, t.whiteToken_);
             t.answer(BOB, t.blackToken_, true);
         },
         ALICE, ClientKind::REMATCH, true, false, "the rematch is agreed already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Players t;
        c.setup(t);
        // Counted after the setup, not assumed to be 1: in the last row the rematch has already
        // been agreed, so the count is 2 before the refused message and must be 2 after it.
        const std::size_t games = t.lobby_.gameCount();
        // whites is looked at first, then stranger: true, false gives White's token, false, true
        // the stranger's, and false, false Black's.
        const std::string token = c.whites ? t.whiteToken_ : c.stranger ? STRANGER : t.blackToken_;
        // accept is true in each row, so an answer that wrongly got through would start a game and
        // show in the count below.
        const std::vector<Read> reads = t.send(c.from, t.seat(c.kind, token, true));
        // Exactly one read means the refusal goes to the sender and nobody else hears of the
        // attempt.
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].to, c.from);
        EXPECT_EQ(reads[0].message.kind, ServerKind::REFUSED);
        EXPECT_NE(reads[0].message.reason.find(c.reason), std::string::npos)
            << reads[0].message.reason;
        EXPECT_EQ(t.lobby_.gameCount(), games);
    }
}

}  // namespace
}  // namespace Tolvane
