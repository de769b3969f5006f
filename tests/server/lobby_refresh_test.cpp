// Two lobbies on one store, as two servers on one database: what one stores, the other reads
// again when told of it, and tells its own followers as the first told its own (a turn as a
// turn with the same times, a take-back or a seat taken as the game, an end as the result, a
// game dropped as aborted); a game made on one is reached by its code on the other.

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
using lobby_testing::clockOf;
using lobby_testing::find;
using lobby_testing::read;
using lobby_testing::Read;
using lobby_testing::T0;
using lobby_testing::turn;
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

constexpr ConnectionId ANN = 1, BO = 2, WATCHER = 3, LISTENER = 4;

class TwoLobbies : public ::testing::Test {
protected:
    std::vector<Read> send(Lobby& lobby, ConnectionId from, const ClientMessage& m, Instant at) {
        return read(lobby.receive(from, protocol::writeClient(m), at));
    }
    // The other lobby is told that the game `code` changed.
    std::vector<Read> tell(Lobby& lobby, const std::string& code, Instant at) {
        return read(lobby.refresh({code}, at));
    }
    // Ann's game with a clock made on the first lobby and joined by Bo on the second, Ann told.
    void start() {
        ClientMessage create{.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE};
        create.clock = clockOf("5+3");
        const std::vector<Read> created = send(first, ANN, create, T0);
        ASSERT_TRUE(find(created, ANN, ServerKind::CREATED));
        white = *find(created, ANN, ServerKind::CREATED);
        const std::vector<Read> joined =
            send(second, BO, {.kind = ClientKind::JOIN, .code = white.code}, T0 + 1s);
        ASSERT_TRUE(find(joined, BO, ServerKind::JOINED));
        black = *find(joined, BO, ServerKind::JOINED);
        const std::vector<Read> told = tell(first, white.code, T0 + 1s);
        const ServerMessage* game = find(told, ANN, ServerKind::GAME);
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->started);
        EXPECT_EQ(first.nextDeadline(), T0 + 1s + GameClock::FIRST_TURN_LIMIT);
    }

    MemoryStore store;
    testing::CountingRandom random;
    Lobby first{store, random};
    Lobby second{store, random};
    ServerMessage white, black;
};

TEST_F(TwoLobbies, ATurnReachesTheOtherAsATurnWithItsTimes) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::vector<Read> played = send(first, ANN, turn(white, 1, "d2"), T0 + 5s);
    const ServerMessage* mine = find(played, ANN, ServerKind::TURN);
    ASSERT_TRUE(mine);
    const std::vector<Read> told = tell(second, white.code, T0 + 5s);
    const ServerMessage* theirs = find(told, BO, ServerKind::TURN);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->number, 1);
    EXPECT_EQ(theirs->turn, "d2");
    EXPECT_EQ(theirs->whiteMs, mine->whiteMs);
    EXPECT_EQ(theirs->blackMs, mine->blackMs);
    EXPECT_EQ(theirs->running, Side::Black);
    // Bo plays on where he is, his first turn due there from the turn's time.
    EXPECT_EQ(second.nextDeadline(), T0 + 5s + GameClock::FIRST_TURN_LIMIT);
    const std::vector<Read> answered = send(second, BO, turn(black, 2, "d6"), T0 + 7s);
    ASSERT_TRUE(find(answered, BO, ServerKind::TURN));
    EXPECT_EQ(find(answered, BO, ServerKind::TURN)->blackMs, 5 * 60'000 - 2'000 + 3'000);
    // Told of nothing new, the other tells nothing.
    tell(first, white.code, T0 + 7s);
    EXPECT_TRUE(tell(first, white.code, T0 + 8s).empty());
}

TEST_F(TwoLobbies, ATakeBackReachesTheOtherAsTheGameAndAnEndAsTheResult) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Bo watches from the first as well, so that the take-back is asked and answered there.
    send(first, BO, {.kind = ClientKind::RESUME, .code = black.code, .token = black.token},
         T0 + 1s);
    send(second, WATCHER, {.kind = ClientKind::WATCH, .code = white.code}, T0 + 1s);
    send(first, ANN, turn(white, 1, "d2"), T0 + 2s);
    send(first, BO, turn(black, 2, "d6"), T0 + 3s);
    tell(second, white.code, T0 + 3s);
    send(first, BO, {.kind = ClientKind::TAKE_BACK, .code = black.code, .token = black.token},
         T0 + 4s);
    const std::vector<Read> taken = send(first, ANN,
                                         {.kind = ClientKind::TAKE_BACK_ANSWER,
                                          .code = white.code,
                                          .token = white.token,
                                          .accept = true},
                                         T0 + 5s);
    ASSERT_TRUE(find(taken, ANN, ServerKind::GAME));
    const std::vector<Read> told = tell(second, white.code, T0 + 5s);
    const ServerMessage* game = find(told, WATCHER, ServerKind::GAME);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->turns, std::vector<std::string>{"d2"});
    EXPECT_FALSE(find(told, WATCHER, ServerKind::TURN));

    send(first, ANN, {.kind = ClientKind::RESIGN, .code = white.code, .token = white.token},
         T0 + 6s);
    const std::vector<Read> ended = tell(second, white.code, T0 + 6s);
    const ServerMessage* result = find(ended, WATCHER, ServerKind::RESULT);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ending, (protocol::Ending{Side::Black, protocol::EndReason::RESIGNED}));
    EXPECT_EQ(second.nextDeadline(), std::nullopt);  // no clock runs in a game over
}

TEST_F(TwoLobbies, AnOpenGameJoinedOnTheOtherLeavesTheListAndOneDroppedIsAborted) {
    ClientMessage seek{.kind = ClientKind::SEEK, .side = protocol::SideChoice::WHITE};
    seek.clock = clockOf("5+3");
    seek.name = "Ann";
    const std::vector<Read> sought = send(first, ANN, seek, T0);
    ASSERT_TRUE(find(sought, ANN, ServerKind::CREATED));
    const ServerMessage open = *find(sought, ANN, ServerKind::CREATED);
    const std::vector<Read> listed = send(first, LISTENER, {.kind = ClientKind::LOBBY}, T0);
    ASSERT_TRUE(find(listed, LISTENER, ServerKind::LOBBY));
    EXPECT_EQ(find(listed, LISTENER, ServerKind::LOBBY)->open.size(), 1u);

    send(second, BO, {.kind = ClientKind::JOIN, .code = open.code}, T0 + 1s);
    const std::vector<Read> told = tell(first, open.code, T0 + 1s);
    const ServerMessage* list = find(told, LISTENER, ServerKind::LOBBY);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->open.empty());
    EXPECT_EQ(list->playing.size(), 1u);

    // A second open game, watched on the other lobby, withdrawn on the first.
    const std::vector<Read> again = send(first, WATCHER, seek, T0 + 2s);
    ASSERT_TRUE(find(again, WATCHER, ServerKind::CREATED));
    const ServerMessage withdrawn = *find(again, WATCHER, ServerKind::CREATED);
    send(second, BO, {.kind = ClientKind::WATCH, .code = withdrawn.code}, T0 + 2s);
    const std::size_t games = second.gameCount();
    send(first, WATCHER,
         {.kind = ClientKind::WITHDRAW, .code = withdrawn.code, .token = withdrawn.token}, T0 + 3s);
    const std::vector<Read> dropped = tell(second, withdrawn.code, T0 + 3s);
    const ServerMessage* over = find(dropped, BO, ServerKind::RESULT);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->ending->reason, protocol::EndReason::ABORTED);
    EXPECT_EQ(second.gameCount(), games - 1);
}

TEST_F(TwoLobbies, AGameMadeOnTheOtherIsTakenInWhenToldOf) {
    const std::vector<Read> created =
        send(first, ANN, {.kind = ClientKind::CREATE, .side = protocol::SideChoice::BLACK}, T0);
    ASSERT_TRUE(find(created, ANN, ServerKind::CREATED));
    EXPECT_EQ(second.gameCount(), 0u);
    EXPECT_TRUE(tell(second, find(created, ANN, ServerKind::CREATED)->code, T0).empty());
    EXPECT_EQ(second.gameCount(), 1u);
    // A code that no store holds stays unknown.
    EXPECT_TRUE(tell(second, "KKKKKK", T0).empty());
    EXPECT_EQ(second.gameCount(), 1u);
}

}  // namespace
}  // namespace Tolvane
