// The clocks through the lobby: each turn tells both sides' times, the server ends a game whose
// side ran out of time or did not make its first turn in time, a late turn is refused, and a
// server loaded again from its store charges nobody for the time it was down.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lobby_fixture.h"
#include "store_place.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
using protocol::ClientKind;
using protocol::Ending;
using protocol::EndReason;
using protocol::ServerKind;
using protocol::ServerMessage;

using lobby_testing::clockOf;
using lobby_testing::find;
using lobby_testing::Read;
using lobby_testing::T0;
using lobby_testing::turn;

constexpr ConnectionId ANN = 1, BO = 2, WATCHER = 3;

class Clocks : public lobby_testing::TimedLobby {};

// With 1+2, White's first turn at 2 s costs nothing and adds 2 s: 62 s. Black then uses 5 s, from
// 2 s to 7 s, and gains 2 s: 57 s. At 10 s White has run for 3 s and shows 59 s.
TEST_F(Clocks, EachTurnTellsBothSidesTimesAndWhoseRuns) {
    const Seats seats = startGame(ANN, BO, "1+2");
    const std::vector<Read> first = send(ANN, turn(seats.white, 1, "d2"), T0 + 2s);
    const ServerMessage* one = find(first, BO, ServerKind::TURN);
    ASSERT_TRUE(one);
    // White's first turn ran no clock; the increment follows it all the same.
    EXPECT_EQ(one->whiteMs, 62'000);
    EXPECT_EQ(one->blackMs, 60'000);
    EXPECT_EQ(one->running, Side::Black);
    const std::vector<Read> second = send(BO, turn(seats.black, 2, "d6"), T0 + 7s);
    const ServerMessage* two = find(second, ANN, ServerKind::TURN);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->whiteMs, 62'000);
    EXPECT_EQ(two->blackMs, 57'000);
    EXPECT_EQ(two->running, Side::White);
    // The game as a watcher sees it later: White's time has run since.
    const std::vector<Read> watched =
        send(WATCHER, {.kind = ClientKind::WATCH, .code = seats.white.code}, T0 + 10s);
    const ServerMessage* game = find(watched, WATCHER, ServerKind::GAME);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->whiteMs, 59'000);
    EXPECT_EQ(game->blackMs, 57'000);
    EXPECT_EQ(game->running, Side::White);
    // Entry 1 belongs to the second turn. The store keeps the moment of the turn and the times as
    // they stood right after it, so the 3 s White has used since do not show here.
    EXPECT_EQ(store().loadAll().at(0).times.at(1),
              (TurnTime{(T0 + 7s).time_since_epoch().count(), 62'000, 57'000}));
}

// White's time is whole after two turns, as its first ran no clock: due at 2 s + 60 s. After
// three, Black has spent 1 s on its first turn, between 1 s and 2 s, so its 59 s from 3 s end at
// 62 s as well.
TEST_F(Clocks, TheServerEndsTheGameAtItsDeadline) {
    const struct {
        const char* name;
        int turns;  // played before the deadline, one a second from T0 + 1 s
        Instant due;
        Ending ending;
    } cases[] = {
        {"White's first turn not made", 0, T0 + 30s, {std::nullopt, EndReason::ABORTED}},
        {"Black's first turn not made", 1, T0 + 1s + 30s, {std::nullopt, EndReason::ABORTED}},
        {"White's time ran out", 2, T0 + 2s + 60s, {Side::Black, EndReason::TIME}},
        {"Black's time ran out", 3, T0 + 3s + 60s - 1s, {Side::White, EndReason::TIME}},
    };
    const char* const TURNS[] = {"d2", "d6", "a7", "g7"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below read game 0 of the store, so a case needs a lobby and store without the
        // game before it.
        fresh();
        const Seats seats = startGame(ANN, BO, "1+0");
        send(WATCHER, {.kind = ClientKind::WATCH, .code = seats.white.code});
        for (int i = 0; i < c.turns; ++i) {
            const ServerMessage& seat = i % 2 == 0 ? seats.white : seats.black;
            const std::vector<Read> played =
                send(i % 2 == 0 ? ANN : BO, turn(seat, i + 1, TURNS[i]), T0 + 1s * (i + 1));
            ASSERT_TRUE(find(played, ANN, ServerKind::TURN));
        }
        // Fatal, since the ticks below are placed around this moment: 1 ms early must do nothing
        // and the exact moment must end the game, so the deadline is inclusive.
        ASSERT_EQ(lobby().nextDeadline(), c.due);
        EXPECT_TRUE(tick(c.due - 1ms).empty());
        const std::vector<Read> ended = tick(c.due);
        for (const ConnectionId to : {ANN, BO, WATCHER}) {
            SCOPED_TRACE(to);
            const ServerMessage* result = find(ended, to, ServerKind::RESULT);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->ending, c.ending);
        }
        EXPECT_EQ(store().loadAll().at(0).ending, c.ending);
        EXPECT_EQ(lobby().nextDeadline(), std::nullopt);
        EXPECT_TRUE(tick(c.due + 1h).empty());
    }
}

TEST_F(Clocks, ATurnAfterTheTimeRanOutEndsTheGameAndIsRefused) {
    const Seats seats = startGame(ANN, BO, "1+0");
    send(ANN, turn(seats.white, 1, "d2"), T0 + 1s);
    send(BO, turn(seats.black, 2, "d6"), T0 + 2s);
    // No deadline was ticked: the turn itself finds White's time gone.
    const std::vector<Read> late = send(ANN, turn(seats.white, 3, "a7"), T0 + 2s + 61s);
    const ServerMessage* result = find(late, BO, ServerKind::RESULT);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ending, (Ending{Side::Black, EndReason::TIME}));
    const ServerMessage* refused = find(late, ANN, ServerKind::REFUSED);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->reason.find("over"), std::string::npos) << refused->reason;
    EXPECT_EQ(store().loadAll().at(0).turns.size(), 2u);
}

TEST_F(Clocks, AnEndTheStoreRefusesIsDecidedOnceItStoresAgain) {
    const Seats seats = startGame(ANN, BO, "1+0");
    send(ANN, turn(seats.white, 1, "d2"), T0 + 1s);
    send(BO, turn(seats.black, 2, "d6"), T0 + 2s);
    const Instant due = T0 + 2s + 60s;
    ASSERT_EQ(lobby().nextDeadline(), due);
    // The ending has to be stored before it is announced: while writes fail, the tick sends no
    // result and leaves the deadline at its old moment, so a later tick can try again.
    store().failWrites = true;
    EXPECT_FALSE(find(tick(due), ANN, ServerKind::RESULT));
    EXPECT_EQ(lobby().nextDeadline(), due);
    store().failWrites = false;
    const std::vector<Read> ended = tick(due + 5s);
    const ServerMessage* result = find(ended, ANN, ServerKind::RESULT);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ending, (Ending{Side::Black, EndReason::TIME}));
}

TEST_F(Clocks, AGameWithoutAClockHasNoDeadline) {
    const Seats seats = startGame(ANN, BO, "none");
    EXPECT_EQ(lobby().nextDeadline(), std::nullopt);
    // The limit on a first turn does not apply either: thirty days pass without a turn, and
    // White's first is still accepted after them.
    EXPECT_TRUE(tick(T0 + 24h * 30).empty());
    const std::vector<Read> played = send(ANN, turn(seats.white, 1, "d2"), T0 + 24h * 30);
    const ServerMessage* one = find(played, BO, ServerKind::TURN);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->running, std::nullopt);
}

// A server stopped after the second turn, however abruptly, and started again much later on
// the same store: the clock that ran runs again from the start, as it stood after that turn.
class Restart : public ::testing::TestWithParam<testing::StoreKind> {
protected:
    void SetUp() override { store_ = open(); }
    std::unique_ptr<GameStore> open() {
        std::unique_ptr<GameStore> store = place_.open();
        // Not ASSERT_TRUE, which GoogleTest allows only in functions returning void.
        EXPECT_TRUE(store);
        return store;
    }
    std::vector<Read> send(Lobby& lobby, ConnectionId from, const protocol::ClientMessage& m,
                           Instant at) {
        return lobby_testing::read(lobby.receive(from, protocol::writeClient(m), at));
    }

    // Declared before store_ and so destroyed after it: the store is closed while its place still
    // exists.
    testing::StorePlace place_{GetParam()};
    std::unique_ptr<GameStore> store_;
};

TEST_P(Restart, TheTimeDownIsChargedToNobody) {
    testing::CountingRandom random;
    // Kept outside the block because White's code and token must still work on the second lobby.
    ServerMessage white, black;
    {
        // Lives only in this block: it works on *store_, so it has to be gone before store_ is
        // opened anew.
        Lobby before(*store_, random);
        protocol::ClientMessage create{.kind = ClientKind::CREATE,
                                       .side = protocol::SideChoice::WHITE};
        create.clock = clockOf("5+3");
        std::vector<Read> reads = send(before, ANN, create, T0);
        ASSERT_TRUE(find(reads, ANN, ServerKind::CREATED));
        white = *find(reads, ANN, ServerKind::CREATED);
        reads = send(before, BO, {.kind = ClientKind::JOIN, .code = white.code}, T0);
        ASSERT_TRUE(find(reads, BO, ServerKind::JOINED));
        black = *find(reads, BO, ServerKind::JOINED);
        send(before, ANN, turn(white, 1, "d2"), T0 + 1s);
        send(before, BO, turn(black, 2, "d6"), T0 + 3s);
    }
    // A database is opened anew, as by a server started again.
    if (GetParam() != testing::StoreKind::MEMORY) store_ = open();
    const Instant back = T0 + 1000s;
    Lobby after(*store_, random);
    after.load(back);
    // White held 300 + 3 s after the second turn and gets all of it from the load on. Were the 997
    // s since that turn charged, its time would long have run out.
    EXPECT_EQ(after.nextDeadline(), back + 5min + 3s);
    const std::vector<Read> watched =
        send(after, WATCHER, {.kind = ClientKind::WATCH, .code = white.code}, back + 10s);
    const ServerMessage* game = find(watched, WATCHER, ServerKind::GAME);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->whiteMs, 5 * 60'000 + 3'000 - 10'000);
    EXPECT_EQ(game->blackMs, 5 * 60'000 - 2'000 + 3'000);
    EXPECT_EQ(game->running, Side::White);
    // The token from before the restart still lets ANN play, with no new join. White has used 12 s
    // since the load, so it is left with 303 - 12 + 3 = 294 s.
    const std::vector<Read> played = send(after, ANN, turn(white, 3, "a7"), back + 12s);
    const ServerMessage* three = find(played, WATCHER, ServerKind::TURN);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->whiteMs, 5 * 60'000 + 3'000 - 12'000 + 3'000);
    EXPECT_EQ(three->running, Side::Black);
}

// The last argument names each instance by its store kind. GoogleTest takes only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Stores, Restart,
                         ::testing::Values(testing::StoreKind::MEMORY, testing::StoreKind::SQLITE,
                                           testing::StoreKind::POSTGRES),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace Tolvane
