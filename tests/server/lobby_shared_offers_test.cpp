// Offers across two lobbies on one store, as two servers on one database: a draw or a take-back
// offered on one is seen on the other and answered there, and what the answer brings about
// reaches the first; an answer is stored once, so that of two answers to one offer, or two offers
// made at once, the second is refused; the offer outlives its server, and a turn voids it on both.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "counting_random.h"
#include "lobby_fixture.h"
#include "lobby_reads.h"
#include "server/memory_store.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
using lobby_testing::find;
using lobby_testing::read;
using lobby_testing::Read;
using lobby_testing::T0;
using lobby_testing::turn;
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::Offer;
using protocol::OfferStatus;
using protocol::ServerKind;
using protocol::ServerMessage;

constexpr ConnectionId ANN = 1, BO = 2;

ClientMessage seatAction(ClientKind kind, const ServerMessage& seat, bool accept = false) {
    return {.kind = kind, .code = seat.code, .token = seat.token, .accept = accept};
}

// Ann's game made on the first lobby, joined by Bo on the second, White's first turn played.
struct Played {
    Played() {
        const std::vector<Read> created =
            send(first, ANN, {.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE}, T0);
        if (const ServerMessage* seat = find(created, ANN, ServerKind::CREATED)) white = *seat;
        const std::vector<Read> joined =
            send(second, BO, {.kind = ClientKind::JOIN, .code = white.code}, T0);
        if (const ServerMessage* seat = find(joined, BO, ServerKind::JOINED)) black = *seat;
        tell(first, T0);
        EXPECT_TRUE(find(send(first, ANN, turn(white, 1, "d2"), T0 + 1s), ANN, ServerKind::TURN));
        EXPECT_TRUE(find(tell(second, T0 + 1s), BO, ServerKind::TURN));
    }
    std::vector<Read> send(Lobby& lobby, ConnectionId from, const ClientMessage& m,
                           Instant at = T0 + 2s) {
        return read(lobby.receive(from, protocol::writeClient(m), at));
    }
    // The lobby is told that the game changed, as the store's announcement tells it.
    std::vector<Read> tell(Lobby& lobby, Instant at = T0 + 2s) {
        return read(lobby.refresh({white.code}, at));
    }

    MemoryStore store;
    testing::CountingRandom random;
    Lobby first{store, random};
    Lobby second{store, random};
    ServerMessage white, black;
};

TEST(SharedOffers, AnOfferMadeOnOneIsAnsweredOnTheOther) {
    const struct {
        const char* name;
        ClientKind offer, answer;
        Offer kind;
        bool accept;
    } cases[] = {
        {"a draw accepted", ClientKind::DRAW, ClientKind::DRAW_ANSWER, Offer::DRAW, true},
        {"a draw declined", ClientKind::DRAW, ClientKind::DRAW_ANSWER, Offer::DRAW, false},
        {"a take-back accepted", ClientKind::TAKE_BACK, ClientKind::TAKE_BACK_ANSWER,
         Offer::TAKE_BACK, true},
        {"a take-back declined", ClientKind::TAKE_BACK, ClientKind::TAKE_BACK_ANSWER,
         Offer::TAKE_BACK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Played g;
        ASSERT_FALSE(g.black.code.empty());

        ASSERT_TRUE(
            find(g.send(g.first, ANN, seatAction(c.offer, g.white)), ANN, ServerKind::OFFER));
        const std::vector<Read> seen = g.tell(g.second);
        const ServerMessage* offer = find(seen, BO, ServerKind::OFFER);
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->status, OfferStatus::OPEN);
        EXPECT_EQ(offer->offer, (protocol::OpenOffer{c.kind, Side::White}));

        const std::vector<Read> answered =
            g.send(g.second, BO, seatAction(c.answer, g.black, c.accept));
        EXPECT_FALSE(find(answered, BO, ServerKind::REFUSED));
        const std::vector<Read> told = g.tell(g.first);
        if (!c.accept) {
            const ServerMessage* declined = find(told, ANN, ServerKind::OFFER);
            ASSERT_TRUE(declined);
            EXPECT_EQ(declined->status, OfferStatus::DECLINED);
            // Declined, it is gone: another may be made.
            EXPECT_FALSE(
                find(g.send(g.first, ANN, seatAction(c.offer, g.white)), ANN, ServerKind::REFUSED));
        } else if (c.kind == Offer::DRAW) {
            const ServerMessage* result = find(told, ANN, ServerKind::RESULT);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->ending,
                      (protocol::Ending{std::nullopt, protocol::EndReason::AGREED}));
        } else {
            const ServerMessage* game = find(told, ANN, ServerKind::GAME);
            ASSERT_TRUE(game);
            EXPECT_TRUE(game->turns.empty());
            EXPECT_EQ(game->offer, std::nullopt);
        }
    }
}

TEST(SharedOffers, OfTwoAnswersToOneOfferTheSecondIsRefused) {
    Played g;
    ASSERT_FALSE(g.black.code.empty());
    // Bo at his seat on both lobbies.
    g.send(g.first, BO, seatAction(ClientKind::RESUME, g.black));
    g.send(g.first, ANN, seatAction(ClientKind::DRAW, g.white));
    g.tell(g.second);
    EXPECT_FALSE(find(g.send(g.first, BO, seatAction(ClientKind::DRAW_ANSWER, g.black, false)), BO,
                      ServerKind::REFUSED));
    // The second has not heard of the answer yet: its own is refused, and the game goes on.
    const std::vector<Read> late =
        g.send(g.second, BO, seatAction(ClientKind::DRAW_ANSWER, g.black, true));
    ASSERT_TRUE(find(late, BO, ServerKind::REFUSED));
    EXPECT_FALSE(find(late, BO, ServerKind::RESULT));
    const std::vector<Read> told = g.tell(g.second);
    ASSERT_TRUE(find(told, BO, ServerKind::OFFER));
    EXPECT_EQ(find(told, BO, ServerKind::OFFER)->status, OfferStatus::DECLINED);
    EXPECT_EQ(g.store.load(g.white.code)->ending, std::nullopt);
}

TEST(SharedOffers, OfTwoOffersMadeAtOnceTheSecondIsRefusedAndTheFirstSeen) {
    Played g;
    ASSERT_FALSE(g.black.code.empty());
    ASSERT_TRUE(
        find(g.send(g.first, ANN, seatAction(ClientKind::DRAW, g.white)), ANN, ServerKind::OFFER));
    ASSERT_TRUE(
        find(g.send(g.second, BO, seatAction(ClientKind::DRAW, g.black)), BO, ServerKind::REFUSED));
    const std::vector<Read> told = g.tell(g.second);
    ASSERT_TRUE(find(told, BO, ServerKind::OFFER));
    EXPECT_EQ(find(told, BO, ServerKind::OFFER)->offer,
              (protocol::OpenOffer{Offer::DRAW, Side::White}));
}

TEST(SharedOffers, AnOfferOutlivesItsServerAndATurnVoidsItOnBoth) {
    Played g;
    ASSERT_FALSE(g.black.code.empty());
    g.send(g.second, BO, seatAction(ClientKind::DRAW, g.black));
    Lobby restarted{g.store, g.random};
    restarted.load(T0 + 3s);
    const std::vector<Read> resumed =
        g.send(restarted, ANN, seatAction(ClientKind::RESUME, g.white), T0 + 3s);
    ASSERT_TRUE(find(resumed, ANN, ServerKind::GAME));
    EXPECT_EQ(find(resumed, ANN, ServerKind::GAME)->offer,
              (protocol::OpenOffer{Offer::DRAW, Side::Black}));

    // Black plays on instead: his offer is void, on the other lobby too.
    ASSERT_TRUE(find(g.send(g.second, BO, turn(g.black, 2, "d6"), T0 + 4s), BO, ServerKind::TURN));
    EXPECT_EQ(g.store.load(g.white.code)->offer, std::nullopt);
    const std::vector<Read> told = read(restarted.refresh({g.white.code}, T0 + 4s));
    ASSERT_TRUE(find(told, ANN, ServerKind::TURN));
    EXPECT_FALSE(find(told, ANN, ServerKind::OFFER));
    EXPECT_TRUE(
        find(g.send(restarted, ANN, seatAction(ClientKind::DRAW_ANSWER, g.white, true), T0 + 4s),
             ANN, ServerKind::REFUSED));
}

}  // namespace
}  // namespace Tolvane
