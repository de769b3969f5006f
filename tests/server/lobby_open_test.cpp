// The lobby's open games, its list and its pairing: a sought game is listed until it is joined,
// withdrawn, left by its creator's connection or too old; the list goes again to whoever asked
// for it as it changes; two connections asking for the same clock are paired; watchers are
// counted for everyone at the game; names are checked before they are stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lobby_fixture.h"

namespace Tolvane {
namespace {

using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;
using protocol::SideChoice;

using lobby_testing::clockOf;
using lobby_testing::find;
using lobby_testing::Read;
using lobby_testing::T0;
using lobby_testing::turn;

// Drives one lobby through a handful of numbered connections and checks which of them is sent what
// after each request. A request is built as a ClientMessage, passed to send, which writes it as
// text for the lobby, and the deliveries come back as Reads that find and counts pick through.
// Time stands at T0 unless a test passes another instant, so expiry and allowances move only where
// a test says so. Most checks of the list rest on the listener having asked for it first, which
// annSeeks sees to.
constexpr ConnectionId LISTENER = 1, ANN = 2, BO = 3, CY = 4, DI = 5, WATCHER = 6, WATCHER2 = 7;

// The clock text has to be one that readClock accepts, because clockOf takes the value without
// checking. "none" is such a text and gives the default ClockSetting, which the watchers test
// compares against.
ClientMessage seek(const char* name, SideChoice side, const char* clock) {
    ClientMessage m{.kind = ClientKind::SEEK, .side = side};
    m.name = name;
    m.clock = clockOf(clock);
    return m;
}

// No side is given, so tests of pairing must read the side from the seat they get back. Code in
// this file has to write std::pair in full, since the bare name means this function.
ClientMessage pair(const char* name, const char* clock) {
    ClientMessage m{.kind = ClientKind::PAIR};
    m.name = name;
    m.clock = clockOf(clock);
    return m;
}

const ClientMessage LIST{.kind = ClientKind::LOBBY};

// Adds to the timed lobby the start that several tests share: one listener following the list and
// one open game.
class OpenGames : public lobby_testing::TimedLobby {
protected:
    // Ann seeks a game; the listener has the list. Returns Ann's seat.
    ServerMessage annSeeks() {
        // The listener must ask before Ann seeks: the list goes again only to connections that
        // have asked for it, and the lookup of the changed list below depends on that.
        EXPECT_TRUE(find(send(LISTENER, LIST), LISTENER, ServerKind::LOBBY));
        // The reads are kept in a named vector because find returns a pointer into it; a pointer
        // into a temporary would dangle after this statement.
        const std::vector<Read> sought = send(ANN, seek("Ann", SideChoice::WHITE, "5+3"));
        const ServerMessage* seat = find(sought, ANN, ServerKind::CREATED);
        EXPECT_TRUE(seat);
        const ServerMessage* listed = find(sought, LISTENER, ServerKind::LOBBY);
        EXPECT_TRUE(listed);
        // EXPECT lets the function run on, and a fatal ASSERT cannot be used where a value is
        // returned, so a missing message ends here with an empty seat instead of a null
        // dereference.
        if (!seat || !listed) return {};
        EXPECT_EQ(listed->open, (std::vector<protocol::OpenGame>{
                                    {seat->code, "Ann", SideChoice::WHITE, clockOf("5+3")}}));
        return *seat;
    }
};

TEST_F(OpenGames, ASoughtGameIsListedUntilJoinedThenListedAsPlayed) {
    // The first request for the list is answered at once and with a single message, even when
    // there is nothing to list.
    const std::vector<Read> first = send(LISTENER, LIST);
    ASSERT_EQ(all(first, LISTENER, ServerKind::LOBBY).size(), 1u);
    const ServerMessage* empty = find(first, LISTENER, ServerKind::LOBBY);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->open.empty());
    EXPECT_TRUE(empty->playing.empty());

    const ServerMessage ann = annSeeks();
    ClientMessage join{.kind = ClientKind::JOIN, .code = ann.code};
    join.name = "Bo";
    const std::vector<Read> joined = send(BO, join);
    const ServerMessage* listed = find(joined, LISTENER, ServerKind::LOBBY);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->open.empty());
    // The same code moves from the open games to those being played, now with both names; the last
    // value, 0, is the number of watchers.
    EXPECT_EQ(listed->playing,
              (std::vector<protocol::PlayingGame>{{ann.code, "Ann", "Bo", clockOf("5+3"), 0}}));
    const ServerMessage* game = find(joined, ANN, ServerKind::GAME);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->whiteName, "Ann");
    EXPECT_EQ(game->blackName, "Bo");
    EXPECT_EQ(game->clock, clockOf("5+3"));
    // The open game is gone: Ann may seek again.
    EXPECT_TRUE(find(send(ANN, seek("Ann", SideChoice::EITHER, "none")), ANN, ServerKind::CREATED));
}

TEST_F(OpenGames, AnOpenGameLeavesTheLobbyWithdrawnLeftOrTooOld) {
    enum How { WITHDRAWN, LEFT, TOO_OLD };
    for (const auto& [name, how] : {std::pair{"withdrawn", WITHDRAWN}, std::pair{"left", LEFT},
                                    std::pair{"too old", TOO_OLD}}) {
        SCOPED_TRACE(name);
        // Each row needs a lobby of its own, since the row before has ended its game and used up
        // part of the listener's allowance.
        fresh();
        const ServerMessage ann = annSeeks();
        // The open game is the only thing waiting on time here, so the next deadline is exactly
        // the end of its lifetime.
        ASSERT_EQ(lobby().nextDeadline(), T0 + Lobby::OPEN_LIFETIME);
        std::vector<Read> gone;
        switch (how) {
            case WITHDRAWN:
                gone =
                    send(ANN, {.kind = ClientKind::WITHDRAW, .code = ann.code, .token = ann.token});
                break;
            case LEFT:
                gone = leave(ANN);
                break;
            case TOO_OLD:
                // The limit is inclusive: one millisecond before it the tick sends nothing, and at
                // the limit itself the game goes.
                EXPECT_TRUE(tick(T0 + Lobby::OPEN_LIFETIME - Millis(1)).empty());
                gone = tick(T0 + Lobby::OPEN_LIFETIME);
                break;
        }
        const ServerMessage* listed = find(gone, LISTENER, ServerKind::LOBBY);
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->open.empty());
        // When Ann's connection has closed there is no one at it to tell, so her result is looked
        // for only in the other two cases.
        if (how != LEFT) {
            const ServerMessage* over = find(gone, ANN, ServerKind::RESULT);
            ASSERT_TRUE(over);
            EXPECT_EQ(over->ending, (protocol::Ending{std::nullopt, protocol::EndReason::ABORTED}));
        }
        // The game must be gone from the lobby, from the store and from the deadlines alike; a
        // trace left in any of them would let it come back or wake the lobby for nothing.
        EXPECT_EQ(lobby().gameCount(), 0u);
        EXPECT_TRUE(store().loadAll().empty());
        EXPECT_EQ(lobby().nextDeadline(), std::nullopt);
        const std::vector<Read> late = send(BO, {.kind = ClientKind::JOIN, .code = ann.code});
        EXPECT_TRUE(find(late, BO, ServerKind::REFUSED));
    }
}

TEST_F(OpenGames, RequestsOfTheLobbyRefusedWithTheirReasons) {
    const struct {
        const char* name;
        // The request is a function rather than a message because codes and tokens exist only once
        // the row's own lobby has made its games.
        ConnectionId from;
        // The request, given Ann's open game and a game created the friends' way by Cy.
        std::function<ClientMessage(const ServerMessage& ann, const ServerMessage& cy)> request;
        // Only a part of the refusal's text, looked for inside the whole, so the wording around it
        // may change.
        const char* reason;
    } cases[] = {
        {"a second open game", ANN,
         [](const ServerMessage&, const ServerMessage&) {
             return seek("Ann", SideChoice::BLACK, "none");
         },
         "you have an open game already"},
        {"a name with a dot", BO,
         [](const ServerMessage&, const ServerMessage&) {
             return seek("B.o", SideChoice::BLACK, "none");
         },
         "only letters"},
        {"a name of spaces' edge", BO,
         [](const ServerMessage&, const ServerMessage&) { return pair(" Bo", "5+3"); },
         "starts nor ends with a space"},
        {"an empty name to create", BO,
         [](const ServerMessage&, const ServerMessage&) {
             // An empty name is not the same as no name: Cy's create in the loop below gives none
             // and is accepted.
             ClientMessage m{.kind = ClientKind::CREATE};
             m.name = "";
             return m;
         },
         "at least one character"},
        {"a long name to join", BO,
         [](const ServerMessage& ann, const ServerMessage&) {
             // 21 characters is one more than the 20 allowed, and the code is a good one, so only
             // the name can cause the refusal.
             ClientMessage m{.kind = ClientKind::JOIN, .code = ann.code};
             m.name = std::string(21, 'b');
             return m;
         },
         "at most 20 characters"},
        {"withdrawn with a stranger's token", BO,
         [](const ServerMessage& ann, const ServerMessage&) {
             return ClientMessage{
                 .kind = ClientKind::WITHDRAW, .code = ann.code, .token = std::string(64, 'e')};
         },
         "holds no seat"},
        {"withdrawn, a game not in the lobby", CY,
         [](const ServerMessage&, const ServerMessage& cy) {
             return ClientMessage{.kind = ClientKind::WITHDRAW, .code = cy.code, .token = cy.token};
         },
         "not open in the lobby"},
        {"withdrawn, no game", CY,
         [](const ServerMessage&, const ServerMessage& cy) {
             // The token is one that Cy really holds, so the refusal has to come from the code.
             return ClientMessage{
                 .kind = ClientKind::WITHDRAW, .code = "MN4PXR", .token = cy.token};
         },
         "no game has the code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const ServerMessage ann = annSeeks();
        const std::vector<Read> created = send(CY, {.kind = ClientKind::CREATE});
        const ServerMessage* cy = find(created, CY, ServerKind::CREATED);
        ASSERT_TRUE(cy);
        const std::size_t games = lobby().gameCount();
        const std::vector<Read> reads = send(c.from, c.request(ann, *cy));
        // Exactly one delivery: the refusal goes to the sender alone, and the listener is not sent
        // the list again.
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].to, c.from);
        EXPECT_EQ(reads[0].message.kind, ServerKind::REFUSED);
        EXPECT_NE(reads[0].message.reason.find(c.reason), std::string::npos)
            << reads[0].message.reason;
        // Nothing changed: Ann's game is still open and still free to join.
        EXPECT_EQ(lobby().gameCount(), games);
        const std::vector<Read> joined = send(DI, {.kind = ClientKind::JOIN, .code = ann.code});
        EXPECT_TRUE(find(joined, DI, ServerKind::JOINED));
    }
}

TEST_F(OpenGames, AskingForTheListOftenIsRefusedUntilItsAllowanceComesBack) {
    // All these requests come at T0, so no allowance returns between them and the one after the
    // loop is the first too many.
    for (int i = 0; i < static_cast<int>(Lobby::LIST_BURST); ++i)
        EXPECT_TRUE(find(send(LISTENER, LIST), LISTENER, ServerKind::LOBBY)) << i;
    const std::vector<Read> once = send(LISTENER, LIST);
    const ServerMessage* refused = find(once, LISTENER, ServerKind::REFUSED);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->reason.find("ask less often"), std::string::npos);
    // A second later one more is allowed; another connection was never held back.
    EXPECT_TRUE(find(send(BO, LIST), BO, ServerKind::LOBBY));
    EXPECT_TRUE(
        find(send(LISTENER, LIST, T0 + std::chrono::seconds(1)), LISTENER, ServerKind::LOBBY));
    // Refused, it is still told of the changes.
    EXPECT_TRUE(
        find(send(ANN, seek("Ann", SideChoice::WHITE, "none")), LISTENER, ServerKind::LOBBY));
}

TEST_F(OpenGames, ConnectionsAskingForTheSameClockArePaired) {
    // Waiting to be paired is not acknowledged: an empty reply means the connection is queued. Bo
    // asks for another clock, so he waits beside Ann instead of being paired with her.
    EXPECT_TRUE(send(ANN, pair("Ann", "5+3")).empty());
    EXPECT_TRUE(send(BO, pair("Bo", "3d")).empty());
    const std::vector<Read> again = send(ANN, pair("Ann", "5+3"));
    ASSERT_TRUE(find(again, ANN, ServerKind::REFUSED));
    EXPECT_NE(find(again, ANN, ServerKind::REFUSED)->reason.find("wait for a game already"),
              std::string::npos);

    const std::vector<Read> paired = send(CY, pair("Cy", "5+3"));
    // The one who waited gets the seat as CREATED and the one who completed the pair as JOINED,
    // just as in a game made and joined by code.
    const ServerMessage* ann = find(paired, ANN, ServerKind::CREATED);
    const ServerMessage* cy = find(paired, CY, ServerKind::JOINED);
    ASSERT_TRUE(ann && cy);
    EXPECT_EQ(ann->code, cy->code);
    EXPECT_NE(ann->side, cy->side);
    EXPECT_NE(ann->token, cy->token);
    for (const ConnectionId player : {ANN, CY}) {
        SCOPED_TRACE(player);
        const ServerMessage* game = find(paired, player, ServerKind::GAME);
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->started);
        EXPECT_TRUE(game->whitePresent && game->blackPresent);
        EXPECT_EQ(game->clock, clockOf("5+3"));
        // Either player may have White, so the name is looked up through the side each seat was
        // given.
        EXPECT_EQ(ann->side == Side::White ? game->whiteName : game->blackName, "Ann");
        EXPECT_EQ(cy->side == Side::White ? game->whiteName : game->blackName, "Cy");
    }
    EXPECT_FALSE(find(paired, BO, ServerKind::CREATED));
    // White plays the first turn of the new game with its token.
    const ServerMessage& white = ann->side == Side::White ? *ann : *cy;
    // The turn must come from the connection that holds White's token, whichever that is. Ann is
    // told of it whether she played it or not.
    EXPECT_TRUE(find(send(white.side == ann->side ? ANN : CY, turn(white, 1, "d2")), ANN,
                     ServerKind::TURN));

    // A waiting connection that closed is paired with no one.
    EXPECT_TRUE(send(DI, pair("Di", "1+0")).empty());
    leave(DI);
    // An empty reply shows that Ed is waiting himself; had Di's request outlived her connection,
    // he would have been sent a seat.
    EXPECT_TRUE(send(WATCHER, pair("Ed", "1+0")).empty());
    // Bo has waited since the start of the test, so the pairing of the others left his place
    // untouched.
    const std::vector<Read> bo = send(WATCHER2, pair("Fay", "3d"));
    EXPECT_TRUE(find(bo, BO, ServerKind::CREATED));
    EXPECT_TRUE(find(bo, WATCHER2, ServerKind::JOINED));
}

TEST_F(OpenGames, WatchersAreCountedForThePlayersAndTheWatchers) {
    const Seats seats = startGame(ANN, BO, "none");
    const auto counts = [](const std::vector<Read>& reads) {
        std::vector<std::pair<ConnectionId, int>> out;
        for (const Read& r : reads)
            if (r.message.kind == ServerKind::WATCHERS) out.emplace_back(r.to, r.message.watchers);
        // Sorted by connection, so the order of delivery does not matter; the expected lists below
        // must be written in ascending order of connection.
        std::sort(out.begin(), out.end());
        return out;
    };
    using Counts = std::vector<std::pair<ConnectionId, int>>;
    const std::vector<Read> first =
        send(WATCHER, {.kind = ClientKind::WATCH, .code = seats.white.code});
    // The new watcher is counted before anyone is told, so its own message and the game it is sent
    // both already say 1.
    EXPECT_EQ(counts(first), (Counts{{ANN, 1}, {BO, 1}, {WATCHER, 1}}));
    ASSERT_TRUE(find(first, WATCHER, ServerKind::GAME));
    EXPECT_EQ(find(first, WATCHER, ServerKind::GAME)->watchers, 1);
    EXPECT_EQ(counts(send(WATCHER2, {.kind = ClientKind::WATCH, .code = seats.white.code})),
              (Counts{{ANN, 2}, {BO, 2}, {WATCHER, 2}, {WATCHER2, 2}}));
    // Watching again, or a player leaving, changes no count.
    EXPECT_EQ(counts(send(WATCHER, {.kind = ClientKind::WATCH, .code = seats.white.code})),
              Counts{});
    EXPECT_EQ(counts(leave(BO)), Counts{});
    // Two watchers less one leaves 1, told to Ann and the remaining watcher only, as Bo's
    // connection has closed.
    EXPECT_EQ(counts(leave(WATCHER)), (Counts{{ANN, 1}, {WATCHER2, 1}}));
    const std::vector<Read> listed = send(LISTENER, LIST);
    ASSERT_TRUE(find(listed, LISTENER, ServerKind::LOBBY));
    // The game is still listed as played although Bo has left, and its last value, 1, is the
    // watcher who stayed.
    EXPECT_EQ(find(listed, LISTENER, ServerKind::LOBBY)->playing,
              (std::vector<protocol::PlayingGame>{
                  {seats.white.code, "Ann", "Bo", protocol::ClockSetting{}, 1}}));
}

}  // namespace
}  // namespace Tolvane
