// The lobby: who receives what. Tokens go to their holders alone, refusals to the asker alone,
// notices to both seats and every watcher; presence follows the connections; games never joined
// expire.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "counting_random.h"
#include "lobby_reads.h"
#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "rules/global.h"
#include "server/lobby.h"
#include "server/memory_store.h"

namespace Tolvane {
namespace {

using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

using testing::CountingRandom;

constexpr Seconds NOW = 1'800'000'000;
constexpr ConnectionId ALICE = 1, BOB = 2, WATCHER = 3, STRANGER = 4;

using lobby_testing::find;
using lobby_testing::Read;

// The lobby runs here without sockets: each test puts a message in under a connection number and
// reads back the deliveries it returns. gtest builds a new fixture for each test, so no game or
// token carries over from one to the next.
class LobbyTest : public ::testing::Test {
protected:
    // Goes through the written form, so that the lobby parses the message as it would one from a
    // client. Text that writeClient cannot produce has to go to lobby_.receive directly.
    std::vector<Read> send(ConnectionId from, const ClientMessage& m, Seconds at = NOW) {
        return read(lobby_.receive(from, protocol::writeClient(m), at));
    }
    // The qualified name matters: a bare read here would find this member and call itself.
    static std::vector<Read> read(const std::vector<Delivery>& deliveries) {
        return lobby_testing::read(deliveries);
    }
    // Sorted, so that a comparison does not depend on the order of delivery; expected lists must
    // be in ascending order. A connection sent the kind twice stands here twice and fails the
    // comparison.
    static std::vector<ConnectionId> addressees(const std::vector<Read>& reads, ServerKind kind) {
        std::vector<ConnectionId> to;
        for (const Read& r : reads)
            if (r.message.kind == kind) to.push_back(r.to);
        std::sort(to.begin(), to.end());
        return to;
    }

    // Alice creates as White, Bob joins, a watcher watches.
    void seatEveryone() {
        // A failed ASSERT leaves only this helper: the calling test runs on, with whatever code_
        // and tokens were set by then.
        ClientMessage create{.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE};
        const std::vector<Read> created = send(ALICE, create);
        const ServerMessage* mine = find(created, ALICE, ServerKind::CREATED);
        ASSERT_TRUE(mine);
        code_ = mine->code;
        whiteToken_ = mine->token;
        const std::vector<Read> joined = send(BOB, {.kind = ClientKind::JOIN, .code = code_});
        const ServerMessage* seated = find(joined, BOB, ServerKind::JOINED);
        ASSERT_TRUE(seated);
        EXPECT_EQ(seated->side, Side::Black);
        blackToken_ = seated->token;
        // Alice sees the game begin, with Bob there; Bob's token went to Bob alone.
        const ServerMessage* begun = find(joined, ALICE, ServerKind::GAME);
        ASSERT_TRUE(begun);
        EXPECT_TRUE(begun->whitePresent);
        EXPECT_TRUE(begun->blackPresent) << "the game as it stood before Bob sat down";
        // The token is sought in the whole written message, so that a leak through any field
        // counts, not just through its own.
        for (const Read& r : joined) {
            const bool bobs = r.to == BOB;
            EXPECT_TRUE(bobs ||
                        protocol::writeServer(r.message).find(blackToken_) == std::string::npos);
        }
        send(WATCHER, {.kind = ClientKind::WATCH, .code = code_});
    }

    ClientMessage turn(const std::string& token, int number, const char* text) const {
        return {.kind = ClientKind::TURN,
                .code = code_,
                .token = token,
                .number = number,
                .turn = text};
    }

    MemoryStore store_;
    CountingRandom random_;
    // Declared after the store and the random source it is built on, since members are built in
    // this order and destroyed in reverse.
    Lobby lobby_{store_, random_};
    std::string code_, whiteToken_, blackToken_;
};

TEST_F(LobbyTest, ATurnReachesBothSeatsAndTheWatcher) {
    seatEveryone();
    const std::vector<Read> reads = send(ALICE, turn(whiteToken_, 1, "d2"));
    EXPECT_EQ(addressees(reads, ServerKind::TURN),
              (std::vector<ConnectionId>{ALICE, BOB, WATCHER}));
    // Three deliveries in all, and three TURNs found above: nothing else was sent, and reads[0] is
    // a TURN whoever it is addressed to.
    EXPECT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].message.turn, "d2");
    EXPECT_EQ(store_.loadAll().at(0).turns, (std::vector<std::string>{"d2"}));
}

TEST_F(LobbyTest, RefusalsGoToTheAskerAlone) {
    seatEveryone();
    // Raw text rather than a ClientMessage, since the first two cases are nothing writeClient
    // would write. The cases share one game, so each counts on the ones before it having changed
    // nothing.
    const struct {
        const char* name;
        ConnectionId from;
        std::string text;
        const char* reason;
    } cases[] = {
        {"malformed", WATCHER, "{\"kind\":", "not JSON"},
        {"unknown kind", STRANGER, R"({"kind":"teleport"})", "unknown kind"},
        {"no such game", STRANGER, R"({"kind":"watch","code":"WWWWWW"})", "no game has the code"},
        {"the watcher plays", WATCHER, protocol::writeClient(turn(std::string(64, 'f'), 1, "d2")),
         "holds no seat"},
        {"Black on White's turn", BOB, protocol::writeClient(turn(blackToken_, 1, "d2")),
         "it is White's turn"},
        {"a third joins", STRANGER,
         protocol::writeClient({.kind = ClientKind::JOIN, .code = code_}), "both seats are taken"},
        {"a resume with a stranger's token", STRANGER,
         protocol::writeClient(
             {.kind = ClientKind::RESUME, .code = code_, .token = std::string(64, 'e')}),
         "holds no seat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Read> reads = read(lobby_.receive(c.from, c.text, NOW));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].to, c.from);
        EXPECT_EQ(reads[0].message.kind, ServerKind::REFUSED);
        EXPECT_NE(reads[0].message.reason.find(c.reason), std::string::npos)
            << reads[0].message.reason;
    }
    EXPECT_TRUE(store_.loadAll().at(0).turns.empty());
}

TEST_F(LobbyTest, PresenceFollowsTheConnectionsAndAResumeHoldsTheSeat) {
    seatEveryone();
    send(ALICE, turn(whiteToken_, 1, "d2"));
    const std::vector<Read> left = read(lobby_.leave(BOB, NOW + 1));
    ASSERT_EQ(addressees(left, ServerKind::PRESENCE), (std::vector<ConnectionId>{ALICE, WATCHER}));
    EXPECT_FALSE(left[0].message.present);
    EXPECT_EQ(left[0].message.side, Side::Black);

    // Bob comes back on a new connection with his token and sees the game as it stands.
    constexpr ConnectionId BOB_AGAIN = 9;
    // The new connection number shows that the token, not the connection, ties Bob to Black.
    const std::vector<Read> back =
        send(BOB_AGAIN, {.kind = ClientKind::RESUME, .code = code_, .token = blackToken_}, NOW + 2);
    const ServerMessage* joined = find(back, BOB_AGAIN, ServerKind::JOINED);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->side, Side::Black);
    const ServerMessage* game = find(back, BOB_AGAIN, ServerKind::GAME);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->turns, (std::vector<std::string>{"d2"}));
    EXPECT_TRUE(game->blackPresent);
    EXPECT_TRUE(find(back, ALICE, ServerKind::PRESENCE));
    EXPECT_EQ(addressees(send(BOB_AGAIN, turn(blackToken_, 2, "d6")), ServerKind::TURN),
              (std::vector<ConnectionId>{ALICE, WATCHER, BOB_AGAIN}));

    // Away two minutes: Alice may claim.
    lobby_.leave(BOB_AGAIN, NOW + 10);
    // The claim comes exactly CLAIM_AFTER after Bob's second leaving at NOW + 10, so reaching the
    // limit must be enough.
    const std::vector<Read> claimed =
        send(ALICE, {.kind = ClientKind::CLAIM, .code = code_, .token = whiteToken_},
             NOW + 10 + Referee::CLAIM_AFTER);
    const ServerMessage* result = find(claimed, WATCHER, ServerKind::RESULT);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ending->winner, Side::White);
}

TEST_F(LobbyTest, EitherSideIsDrawnAndGamesNeverJoinedExpire) {
    int white = 0;
    for (int i = 0; i < 8; ++i) {
        // No side is given, so the lobby draws one. The creation times run from NOW to NOW + 7,
        // which the expiry below relies on.
        const std::vector<Read> reads = send(ALICE, {.kind = ClientKind::CREATE}, NOW + i);
        const ServerMessage* created = find(reads, ALICE, ServerKind::CREATED);
        ASSERT_TRUE(created);
        white += created->side == Side::White;
    }
    // Any split from 1 to 7 passes; only a draw that gave one side every time fails.
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 8);
    seatEveryone();  // created at NOW, joined
    EXPECT_EQ(lobby_.gameCount(), 9u);
    // At this time game i is UNJOINED_LIFETIME + 4 - i old: games 0 to 3 are past the limit, while
    // game 4 is exactly at it and stays. Of the nine, games 4 to 7 and the joined one are left,
    // which makes five.
    lobby_.expire(NOW + Lobby::UNJOINED_LIFETIME + 4);  // the first four are older than a day
    EXPECT_EQ(lobby_.gameCount(), 5u);
    EXPECT_EQ(store_.loadAll().size(), 5u);
    lobby_.expire(NOW + 10 * Lobby::UNJOINED_LIFETIME);
    EXPECT_EQ(lobby_.gameCount(), 1u);  // the joined game stays

    // A lobby started again from the store holds the joined game.
    Lobby again(store_, random_);
    // Loaded long past the lifetime, to show that age does not drop a joined game on the way in
    // either.
    again.load(NOW + 20 * Lobby::UNJOINED_LIFETIME);
    EXPECT_EQ(again.gameCount(), 1u);
}

}  // namespace
}  // namespace Tolvane
