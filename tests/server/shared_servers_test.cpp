// Two ninemen-server processes on one PostgreSQL serve the same games: a game made on one is
// joined and played on the other, each turn reaching the opponent through the database; of two
// servers given the same turn at once, one stores it; a player connected to one is present on
// the other, and cannot be claimed against there; and when the first is killed with SIGKILL its
// player is away on the second until taking the seat again there, and plays on, no turn lost or
// doubled and the clock as it stood. A game sought in the lobby of one is listed on both, and a
// draw offered on one is answered on the other.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"
#include "server/postgres_store.h"
#include "server_process.h"
#include "store_place.h"

namespace Tolvane {
namespace {

using loopback::Client;
using loopback::seatAction;
using loopback::turn;
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

// Whether something listens on `port` of 127.0.0.1 within ten seconds.
bool listening(unsigned short port) {
    for (int tries = 0; tries < 200; ++tries) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected =
            ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
        if (connected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The first message of `kind` that `wanted` accepts, passing over up to twenty others.
ServerMessage await(Client& client, ServerKind kind,
                    const std::function<bool(const ServerMessage&)>& wanted) {
    for (int skipped = 0; skipped <= 20; ++skipped) {
        const ServerMessage m = client.next(kind);
        if (m.kind != kind) break;
        if (wanted(m)) return m;
    }
    ADD_FAILURE() << "no such " << protocol::kindName(kind) << " came";
    return {};
}

ServerMessage awaitTurn(Client& client, int number) {
    return await(client, ServerKind::TURN,
                 [number](const ServerMessage& m) { return m.number == number; });
}

// Two servers on one fresh PostgreSQL database. They serve no page (a URI has no folder beside
// it for one); a player away a second may be claimed against.
class SharedServers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(place.where().empty());
        const std::vector<std::string> options{"--site", "/nonexistent/ninemen-site",
                                               "--claim-after", "1"};
        first.emplace(place.where(), firstPort, options);
        second.emplace(place.where(), secondPort, options);
        ASSERT_TRUE(listening(firstPort));
        ASSERT_TRUE(listening(secondPort));
    }

    const testing::StorePlace place{testing::StoreKind::POSTGRES};
    const unsigned short firstPort = testing::freePort();
    const unsigned short secondPort = testing::freePort();
    std::optional<testing::ServerProcess> first, second;
};

TEST_F(SharedServers, AGamePlaysOnAcrossServersAndOnTheSecondAfterTheFirstIsKilled) {
    // Made on the first, joined on the second.
    Client alice(firstPort), bob(secondPort);
    ClientMessage create{.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE};
    create.clock = protocol::readClock("5+3").clock.value();
    alice.send(create);
    const ServerMessage white = alice.next(ServerKind::CREATED);
    ASSERT_FALSE(white.code.empty());
    bob.send(ClientMessage{.kind = ClientKind::JOIN, .code = white.code});
    const ServerMessage black = bob.next(ServerKind::JOINED);
    ASSERT_EQ(black.side, Side::Black);
    const ServerMessage started =
        await(alice, ServerKind::GAME, [](const ServerMessage& m) { return m.started; });
    EXPECT_EQ(started.running, std::nullopt);  // White's first turn is due, no time runs
    // Each sees the other present, connected to the other server.
    await(alice, ServerKind::PRESENCE,
          [](const ServerMessage& m) { return m.side == Side::Black && m.present; });

    // Each turn reaches the opponent on the other server.
    alice.send(turn(white, 1, "d2"));
    EXPECT_EQ(awaitTurn(bob, 1).turn, "d2");
    bob.send(turn(black, 2, "d6"));
    EXPECT_EQ(awaitTurn(alice, 2).turn, "d6");
    alice.send(turn(white, 3, "a7"));
    EXPECT_EQ(awaitTurn(bob, 3).turn, "a7");
    bob.send(turn(black, 4, "g7"));
    EXPECT_EQ(awaitTurn(alice, 4).turn, "g7");
    // Alice is there, on the first server: Bob may not claim the game on the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    bob.send(seatAction(ClientKind::CLAIM, black));
    EXPECT_EQ(bob.next(ServerKind::REFUSED).reason, "White is present");

    // White's seat on both servers, the same turn sent to each with another square: the
    // database stores one, and Bob is told of that one alone.
    {
        Client again(secondPort);
        again.send(seatAction(ClientKind::RESUME, white));
        again.next(ServerKind::JOINED);
        alice.send(turn(white, 5, "a1"));
        again.send(turn(white, 5, "g1"));
        const ServerMessage five = awaitTurn(bob, 5);
        EXPECT_TRUE(five.turn == "a1" || five.turn == "g1") << five.turn;
    }
    const std::unique_ptr<PostgresStore> store = [&] {
        std::string error;
        std::unique_ptr<PostgresStore> opened = PostgresStore::open(place.where(), error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }();
    ASSERT_TRUE(store);
    std::vector<std::string> played = store->load(white.code).value().turns;
    ASSERT_EQ(played.size(), 5u);
    const std::vector<TurnTime> times = store->load(white.code)->times;

    // The first killed mid-game: the second finds it gone and Alice away, until she takes the
    // seat on the second and plays on.
    first->kill();
    await(bob, ServerKind::PRESENCE,
          [](const ServerMessage& m) { return m.side == Side::White && !m.present; });
    Client returned(secondPort);
    returned.send(seatAction(ClientKind::RESUME, white));
    EXPECT_EQ(returned.next(ServerKind::JOINED).side, Side::White);
    await(bob, ServerKind::PRESENCE,
          [](const ServerMessage& m) { return m.side == Side::White && m.present; });
    const ServerMessage resumed = returned.next(ServerKind::GAME);
    EXPECT_EQ(resumed.turns, played);
    // Black is to move: White's time stands as the last turn left it, Black's runs on from it.
    EXPECT_EQ(resumed.running, Side::Black);
    EXPECT_EQ(resumed.whiteMs, times.back().whiteMs);
    EXPECT_LE(resumed.blackMs, times.back().blackMs);
    EXPECT_GT(resumed.blackMs, times.back().blackMs - 10'000);

    bob.send(turn(black, 6, "b2"));
    EXPECT_EQ(awaitTurn(returned, 6).turn, "b2");
    // A turn sent again after the reconnection is no second turn.
    returned.send(turn(white, 3, "a7"));
    EXPECT_NE(returned.next(ServerKind::REFUSED).reason, "");
    returned.send(turn(white, 7, "f2"));
    EXPECT_EQ(awaitTurn(bob, 7).turn, "f2");

    played.insert(played.end(), {"b2", "f2"});
    EXPECT_EQ(store->load(white.code)->turns, played);
}

TEST_F(SharedServers, AGameSoughtOnOneIsListedOnBothUntilJoinedOrWithdrawn) {
    Client nearby(firstPort), far(secondPort);
    for (Client* listener : {&nearby, &far}) {
        listener->send(ClientMessage{.kind = ClientKind::LOBBY});
        EXPECT_TRUE(listener->next(ServerKind::LOBBY).open.empty());
    }
    const auto listsOpen = [](std::size_t count) {
        return [count](const ServerMessage& m) { return m.open.size() == count; };
    };

    // Sought on the first, listed on the second and joined there from its list.
    Client ann(firstPort), bo(secondPort);
    ClientMessage seek{.kind = ClientKind::SEEK, .side = protocol::SideChoice::WHITE};
    seek.name = "Ann";
    ann.send(seek);
    const ServerMessage white = ann.next(ServerKind::CREATED);
    ASSERT_FALSE(white.code.empty());
    const ServerMessage listed = await(far, ServerKind::LOBBY, listsOpen(1));
    ASSERT_EQ(listed.open.size(), 1u);
    EXPECT_EQ(listed.open[0].code, white.code);
    EXPECT_EQ(listed.open[0].name, "Ann");
    bo.send(ClientMessage{.kind = ClientKind::JOIN, .code = listed.open[0].code});
    EXPECT_EQ(bo.next(ServerKind::JOINED).side, Side::Black);
    EXPECT_EQ(await(far, ServerKind::LOBBY, listsOpen(0)).playing.size(), 1u);
    await(nearby, ServerKind::LOBBY, listsOpen(1));
    EXPECT_EQ(await(nearby, ServerKind::LOBBY, listsOpen(0)).playing.size(), 1u);

    // Sought on the second, withdrawn there: gone from the first's list too.
    Client cy(secondPort);
    seek.name = "Cy";
    cy.send(seek);
    const ServerMessage cyWhite = cy.next(ServerKind::CREATED);
    ASSERT_FALSE(cyWhite.code.empty());
    EXPECT_EQ(await(nearby, ServerKind::LOBBY, listsOpen(1)).open[0].name, "Cy");
    cy.send(seatAction(ClientKind::WITHDRAW, cyWhite));
    await(nearby, ServerKind::LOBBY, listsOpen(0));
}

TEST_F(SharedServers, ADrawOfferedOnOneIsAnsweredOnTheOther) {
    Client alice(firstPort), bob(secondPort);
    alice.send(ClientMessage{.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE});
    const ServerMessage white = alice.next(ServerKind::CREATED);
    ASSERT_FALSE(white.code.empty());
    bob.send(ClientMessage{.kind = ClientKind::JOIN, .code = white.code});
    const ServerMessage black = bob.next(ServerKind::JOINED);
    await(alice, ServerKind::GAME, [](const ServerMessage& m) { return m.started; });
    const auto status = [](protocol::OfferStatus wanted) {
        return [wanted](const ServerMessage& m) { return m.status == wanted; };
    };

    alice.send(seatAction(ClientKind::DRAW, white));
    await(bob, ServerKind::OFFER, status(protocol::OfferStatus::OPEN));
    ClientMessage answer = seatAction(ClientKind::DRAW_ANSWER, black);
    bob.send(answer);
    await(alice, ServerKind::OFFER, status(protocol::OfferStatus::DECLINED));
    alice.send(seatAction(ClientKind::DRAW, white));
    await(bob, ServerKind::OFFER, status(protocol::OfferStatus::OPEN));
    answer.accept = true;
    bob.send(answer);
    EXPECT_EQ(alice.next(ServerKind::RESULT).ending,
              (protocol::Ending{std::nullopt, protocol::EndReason::AGREED}));
}

}  // namespace
}  // namespace Tolvane
