// The lobby's open games across two lobbies on one store, as two servers on one database: a game
// sought on one is listed on both, and sent to the followers of both lists; it leaves both however
// it stops being open (joined on either, withdrawn, its creator gone, too old); a lobby that loads
// the games lists the sought ones still open.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "counting_random.h"
#include "lobby_fixture.h"
#include "lobby_reads.h"
#include "server/memory_store.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
using lobby_testing::clockOf;
using lobby_testing::find;
using lobby_testing::read;
using lobby_testing::Read;
using lobby_testing::T0;
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::OpenGame;
using protocol::ServerKind;
using protocol::ServerMessage;
using protocol::SideChoice;

constexpr ConnectionId ANN = 1, BO = 2, LISTENER = 3, ASKER = 4;

std::vector<Read> send(Lobby& lobby, ConnectionId from, const ClientMessage& m, Instant at) {
    return read(lobby.receive(from, protocol::writeClient(m), at));
}

// The open games of the list the listener was sent among `reads`; fails the test for none.
std::vector<OpenGame> sentOpen(const std::vector<Read>& reads) {
    const ServerMessage* list = find(reads, LISTENER, ServerKind::LOBBY);
    EXPECT_TRUE(list);
    return list ? list->open : std::vector<OpenGame>{};
}

// Two servers' lobbies on one store, a listener following the list on each, and the game Ann
// sought on the first as Black with a clock.
struct Shared {
    Shared() {
        send(first, LISTENER, {.kind = ClientKind::LOBBY}, T0);
        send(second, LISTENER, {.kind = ClientKind::LOBBY}, T0);
        ClientMessage seek{.kind = ClientKind::SEEK, .side = SideChoice::BLACK};
        seek.name = "Ann";
        seek.clock = clockOf("5+3");
        const std::vector<Read> sought = send(first, ANN, seek, T0);
        if (const ServerMessage* seat = find(sought, ANN, ServerKind::CREATED)) ann = *seat;
        EXPECT_EQ(sentOpen(sought), listed());
    }
    // The other lobby is told that Ann's game changed, as the store's announcement tells it.
    std::vector<Read> tell(Lobby& lobby, Instant at) { return read(lobby.refresh({ann.code}, at)); }
    std::vector<OpenGame> listed() const {
        return {{ann.code, "Ann", SideChoice::BLACK, clockOf("5+3")}};
    }

    MemoryStore store;
    testing::CountingRandom random;
    Lobby first{store, random};
    Lobby second{store, random};
    ServerMessage ann;
};

TEST(SharedOpenGames, ASoughtGameIsListedOnTheOtherOnlyOnceItIsToldOfIt) {
    Shared s;
    ASSERT_FALSE(s.ann.code.empty());
    const std::vector<Read> asked = send(s.second, ASKER, {.kind = ClientKind::LOBBY}, T0);
    ASSERT_TRUE(find(asked, ASKER, ServerKind::LOBBY));
    EXPECT_TRUE(find(asked, ASKER, ServerKind::LOBBY)->open.empty());
    EXPECT_EQ(sentOpen(s.tell(s.second, T0)), s.listed());
    // A game made by its code alone is no one's to join from the list.
    const std::vector<Read> made =
        send(s.first, BO, {.kind = ClientKind::CREATE, .side = SideChoice::WHITE}, T0);
    ASSERT_TRUE(find(made, BO, ServerKind::CREATED));
    const std::vector<Read> told =
        read(s.second.refresh({find(made, BO, ServerKind::CREATED)->code}, T0));
    EXPECT_FALSE(find(told, LISTENER, ServerKind::LOBBY));
}

TEST(SharedOpenGames, ASoughtGameLeavesBothListsHoweverItStopsBeingOpen) {
    using End = std::function<std::vector<Read>(Shared&, Lobby & here, Instant at)>;
    const End join = [](Shared& s, Lobby& here, Instant at) {
        return send(here, BO, {.kind = ClientKind::JOIN, .code = s.ann.code}, at);
    };
    const struct {
        const char* name;
        bool onFirst;  // where it happens; the other lobby is told of it
        End end;
    } ways[] = {
        {"joined where it was sought", true, join},
        {"joined on the other", false, join},
        {"withdrawn on the other with the creator's token", false,
         [](Shared& s, Lobby& here, Instant at) {
             return send(here, ANN,
                         {.kind = ClientKind::WITHDRAW, .code = s.ann.code, .token = s.ann.token},
                         at);
         }},
        {"its creator's connection closed", true,
         [](Shared&, Lobby& here, Instant at) { return read(here.leave(ANN, at)); }},
        {"too old, by the other's clock", false,
         [](Shared&, Lobby& here, Instant at) {
             return read(here.tick(at + Lobby::OPEN_LIFETIME));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Shared s;
        ASSERT_FALSE(s.ann.code.empty());
        ASSERT_EQ(sentOpen(s.tell(s.second, T0)), s.listed());
        Lobby& here = way.onFirst ? s.first : s.second;
        Lobby& there = way.onFirst ? s.second : s.first;
        EXPECT_EQ(sentOpen(way.end(s, here, T0 + 1s)), std::vector<OpenGame>{});
        EXPECT_EQ(sentOpen(s.tell(there, T0 + 1s)), std::vector<OpenGame>{});
    }
}

TEST(SharedOpenGames, TooOldOnBothBeforeEitherIsToldItLeavesBoth) {
    Shared s;
    ASSERT_FALSE(s.ann.code.empty());
    ASSERT_EQ(sentOpen(s.tell(s.second, T0)), s.listed());
    const Instant old = T0 + Lobby::OPEN_LIFETIME;
    EXPECT_EQ(sentOpen(read(s.second.tick(old))), std::vector<OpenGame>{});
    // The first finds the game dropped already: it goes all the same, and waits for nothing.
    EXPECT_EQ(sentOpen(read(s.first.tick(old))), std::vector<OpenGame>{});
    EXPECT_EQ(s.first.nextDeadline(), std::nullopt);
    EXPECT_EQ(s.first.gameCount(), 0u);
}

TEST(SharedOpenGames, ALobbyThatLoadsTheGamesListsTheSoughtOnesStillOpen) {
    Shared s;
    ASSERT_FALSE(s.ann.code.empty());
    // A second game sought, then joined: played, no longer open.
    ClientMessage seek{.kind = ClientKind::SEEK, .side = SideChoice::EITHER};
    seek.name = "Cy";
    const std::vector<Read> sought = send(s.first, BO, seek, T0 + 1s);
    ASSERT_TRUE(find(sought, BO, ServerKind::CREATED));
    send(s.first, ASKER,
         {.kind = ClientKind::JOIN, .code = find(sought, BO, ServerKind::CREATED)->code}, T0 + 2s);

    Lobby started{s.store, s.random};
    started.load(T0 + 3s);
    const std::vector<Read> asked = send(started, LISTENER, {.kind = ClientKind::LOBBY}, T0 + 3s);
    ASSERT_TRUE(find(asked, LISTENER, ServerKind::LOBBY));
    EXPECT_EQ(find(asked, LISTENER, ServerKind::LOBBY)->open, s.listed());
    EXPECT_EQ(find(asked, LISTENER, ServerKind::LOBBY)->playing.size(), 1u);
    // Its time in the lobby runs from its creation, not from the load.
    EXPECT_EQ(sentOpen(read(started.tick(T0 + Lobby::OPEN_LIFETIME))), std::vector<OpenGame>{});
}

}  // namespace
}  // namespace Tolvane
