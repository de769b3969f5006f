// The lobby and the clocks over 127.0.0.1: a sought game listed, joined and watched, and a pair's
// game that the server's own timer ends when a side's time runs out, on a clock the test moves.
// Every wait for the server is bounded.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "loopback.h"

namespace Tolvane {
namespace {

using namespace loopback;
using namespace std::chrono_literals;

ClientMessage named(ClientKind kind, const char* name, const char* clock) {
    ClientMessage m;
    m.kind = kind;
    m.name = name;
    m.clock = protocol::readClock(clock).clock.value();
    return m;
}

// The client waits to be paired, for sure before anyone else asks: a connection's messages are
// handled in order, so the list's answer comes once the wait has begun.
void waitToBePaired(Client& client, const char* name, const char* clock) {
    client.send(named(ClientKind::PAIR, name, clock));
    ClientMessage list;
    list.kind = ClientKind::LOBBY;
    client.send(list);
    client.next(ServerKind::LOBBY);
}

TEST(LobbyOverLoopback, ASoughtGameIsListedJoinedAndWatched) {
    Folder folder;
    RunningServer server(folder);
    Client lister(server.port()), ann(server.port()), bo(server.port()), watcher(server.port());
    ClientMessage list;
    list.kind = ClientKind::LOBBY;
    lister.send(list);
    EXPECT_TRUE(lister.next(ServerKind::LOBBY).open.empty());

    ClientMessage seek = named(ClientKind::SEEK, "Łucja", "3d");
    seek.side = protocol::SideChoice::BLACK;
    ann.send(seek);
    const ServerMessage seat = ann.next(ServerKind::CREATED);
    EXPECT_EQ(seat.side, Side::Black);
    const ServerMessage open = lister.next(ServerKind::LOBBY);
    ASSERT_EQ(open.open.size(), 1u);
    EXPECT_EQ(open.open[0].code, seat.code);
    EXPECT_EQ(open.open[0].name, "Łucja");

    ClientMessage join = named(ClientKind::JOIN, "Jürgen", "none");
    join.code = seat.code;
    bo.send(join);
    EXPECT_EQ(bo.next(ServerKind::JOINED).side, Side::White);
    const ServerMessage playing = lister.next(ServerKind::LOBBY);
    EXPECT_TRUE(playing.open.empty());
    ASSERT_EQ(playing.playing.size(), 1u);
    EXPECT_EQ(playing.playing[0].whiteName, "Jürgen");
    EXPECT_EQ(playing.playing[0].blackName, "Łucja");

    ClientMessage watch;
    watch.kind = ClientKind::WATCH;
    watch.code = seat.code;
    watcher.send(watch);
    const ServerMessage game = watcher.next(ServerKind::GAME);
    EXPECT_EQ(game.clock, protocol::readClock("3d").clock.value());
    EXPECT_EQ(game.watchers, 1);
    EXPECT_EQ(ann.next(ServerKind::WATCHERS).watchers, 1);
}

TEST(LobbyOverLoopback, ThePairsGameEndsOnTimeByTheServersTimer) {
    // The server's time, moved by the test alone.
    std::atomic<std::int64_t> now{1'800'000'000'000};
    ServerOptions options;
    options.clock = [&now] { return Instant(Millis(now.load())); };
    Folder folder;
    RunningServer server(folder, options);
    Client first(server.port()), second(server.port()), poker(server.port());
    waitToBePaired(first, "Ann", "1+0");
    second.send(named(ClientKind::PAIR, "Bo", "1+0"));
    const ServerMessage a = first.next(ServerKind::CREATED);
    const ServerMessage b = second.next(ServerKind::JOINED);
    ASSERT_EQ(a.code, b.code);
    ASSERT_NE(a.side, b.side);
    Client& white = a.side == Side::White ? first : second;
    Client& black = a.side == Side::White ? second : first;
    const ServerMessage& whiteSeat = a.side == Side::White ? a : b;
    const ServerMessage& blackSeat = a.side == Side::White ? b : a;

    white.send(turn(whiteSeat, 1, "d2"));
    EXPECT_EQ(black.next(ServerKind::TURN).running, Side::Black);
    EXPECT_EQ(white.next(ServerKind::TURN).number, 1);
    now += 1000;
    black.send(turn(blackSeat, 2, "d6"));
    const ServerMessage two = white.next(ServerKind::TURN);
    EXPECT_EQ(two.blackMs, 59'000);
    EXPECT_EQ(two.running, Side::White);

    // White's minute passes on the server's clock; any message wakes the server to see it.
    now += 60'000;
    ClientMessage list;
    list.kind = ClientKind::LOBBY;
    poker.send(list);
    for (Client* player : {&white, &black}) {
        const ServerMessage result = player->next(ServerKind::RESULT);
        ASSERT_TRUE(result.ending);
        EXPECT_EQ(result.ending->reason, protocol::EndReason::TIME);
        EXPECT_EQ(result.ending->winner, Side::Black);
    }
}

// A server stopped mid-game and started again on the same database a quarter of an hour later:
// the clock that ran takes up from the new start, as it stood after the last turn.
TEST(LobbyOverLoopback, AServerStartedAgainChargesNobodyForTheTimeItWasDown) {
    std::atomic<std::int64_t> now{1'800'000'000'000};
    ServerOptions options;
    options.clock = [&now] { return Instant(Millis(now.load())); };
    Folder folder;
    ServerMessage whiteSeat;
    {
        RunningServer server(folder, options);
        Client first(server.port()), second(server.port());
        waitToBePaired(first, "Ann", "5+3");
        second.send(named(ClientKind::PAIR, "Bo", "5+3"));
        const ServerMessage a = first.next(ServerKind::CREATED);
        const ServerMessage b = second.next(ServerKind::JOINED);
        Client& white = a.side == Side::White ? first : second;
        Client& black = a.side == Side::White ? second : first;
        whiteSeat = a.side == Side::White ? a : b;
        const ServerMessage& blackSeat = a.side == Side::White ? b : a;
        white.send(turn(whiteSeat, 1, "d2"));
        EXPECT_EQ(black.next(ServerKind::TURN).number, 1);
        EXPECT_EQ(white.next(ServerKind::TURN).number, 1);
        now += 2'000;
        black.send(turn(blackSeat, 2, "d6"));
        EXPECT_EQ(white.next(ServerKind::TURN).blackMs, 5 * 60'000 - 2'000 + 3'000);
    }
    now += 15 * 60'000;
    RunningServer server(folder, options);
    Client white(server.port());
    now += 4'000;
    white.send(seatAction(ClientKind::RESUME, whiteSeat));
    const ServerMessage game = white.next(ServerKind::GAME);
    EXPECT_EQ(game.running, Side::White);
    EXPECT_EQ(game.whiteMs, 5 * 60'000 + 3'000 - 4'000);
    EXPECT_EQ(game.blackMs, 5 * 60'000 - 2'000 + 3'000);
}

}  // namespace
}  // namespace Tolvane
