// Seats held on two servers that share a store, as two lobbies each with its own view of one
// store in memory: each lobby tells of its seats, asks whose seats a game it takes in has, and
// shows a seat held on the other as present, so that no claim is granted against it, until the
// other server is gone.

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
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

constexpr ConnectionId ANN = 1, BO = 2;
constexpr Seconds CLAIM_AFTER = 10;

// One server's view of the shared store: its writes go to the store, and what it tells of seats
// is kept, for the test to pass on to the other server, named `name`.
class Tap : public GameStore {
public:
    Tap(MemoryStore& store, int name) : store_(store), name_(name) {}

    bool addGame(const GameRecord& game) override { return store_.addGame(game); }
    bool seat(std::string_view code, Side side, std::string_view hash,
              std::string_view name) override {
        return store_.seat(code, side, hash, name);
    }
    bool addTurn(std::string_view code, int number, std::string_view turn,
                 const TurnTime& time) override {
        return store_.addTurn(code, number, turn, time);
    }
    bool dropTurns(std::string_view code, int number) override {
        return store_.dropTurns(code, number);
    }
    bool finish(std::string_view code, const protocol::Ending& ending) override {
        return store_.finish(code, ending);
    }
    bool setOffer(std::string_view code, const std::optional<protocol::OpenOffer>& offer,
                  const std::optional<protocol::OpenOffer>& was) override {
        return store_.setOffer(code, offer, was);
    }
    bool dropGame(std::string_view code) override { return store_.dropGame(code); }
    std::vector<GameRecord> loadAll() override { return store_.loadAll(); }
    std::optional<GameRecord> load(std::string_view code) override { return store_.load(code); }
    int expireUnjoined(Seconds before) override { return store_.expireUnjoined(before); }
    void tellPresence(std::string_view code, std::optional<Side> side, bool present) override {
        told_.push_back({name_, std::string(code), side, present});
    }

    // What it told since the last call.
    std::vector<PresenceNews> told() { return std::exchange(told_, {}); }

private:
    MemoryStore& store_;
    int name_;
    std::vector<PresenceNews> told_;
};

class SeatsOnTwoServers : public ::testing::Test {
protected:
    std::vector<Read> send(Lobby& lobby, ConnectionId from, const ClientMessage& m, Instant at) {
        return read(lobby.receive(from, protocol::writeClient(m), at));
    }
    // What `from` told of seats reaches `to`.
    std::vector<Read> pass(Tap& from, Lobby& to, Instant at) {
        return read(to.refresh({}, from.told(), at));
    }

    MemoryStore store;
    Tap firstTap{store, 1}, secondTap{store, 2};
    testing::CountingRandom random;
    Lobby first{firstTap, random, CLAIM_AFTER};
    Lobby second{secondTap, random, CLAIM_AFTER};
};

TEST_F(SeatsOnTwoServers, ASeatHeldOnTheOtherIsPresentUntilThatServerIsGone) {
    // Ann makes the game on the first before the second knows of it; Bo joins it on the second.
    const std::vector<Read> created =
        send(first, ANN, {.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE}, T0);
    ASSERT_TRUE(find(created, ANN, ServerKind::CREATED));
    const ServerMessage white = *find(created, ANN, ServerKind::CREATED);
    firstTap.told();  // before the second held the game: no news of it there
    const std::vector<Read> joined =
        send(second, BO, {.kind = ClientKind::JOIN, .code = white.code}, T0 + 1s);
    ASSERT_TRUE(find(joined, BO, ServerKind::JOINED));
    const ServerMessage black = *find(joined, BO, ServerKind::JOINED);
    first.refresh({white.code}, T0 + 1s);

    // The second asked whose seats the game has and told of Bo's: Ann sees Bo come, and the
    // first's answer shows Ann to Bo.
    const std::vector<Read> toAnn = pass(secondTap, first, T0 + 1s);
    const ServerMessage* bo = find(toAnn, ANN, ServerKind::PRESENCE);
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->side, Side::Black);
    EXPECT_TRUE(bo->present);
    const std::vector<Read> toBo = pass(firstTap, second, T0 + 1s);
    const ServerMessage* ann = find(toBo, BO, ServerKind::PRESENCE);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->side, Side::White);
    EXPECT_TRUE(ann->present);

    const ClientMessage claim{.kind = ClientKind::CLAIM, .code = black.code, .token = black.token};
    const std::vector<Read> early = send(second, BO, claim, T0 + 1s + 2 * 10s);
    ASSERT_TRUE(find(early, BO, ServerKind::REFUSED));
    EXPECT_EQ(find(early, BO, ServerKind::REFUSED)->reason, "White is present");

    // The first is gone: Ann is away on the second from then, and may be claimed against once
    // she has been away long enough.
    const Instant gone = T0 + 30s;
    const std::vector<Read> left = read(second.keepServers({2}, gone));
    const ServerMessage* away = find(left, BO, ServerKind::PRESENCE);
    ASSERT_TRUE(away);
    EXPECT_EQ(away->side, Side::White);
    EXPECT_FALSE(away->present);
    EXPECT_TRUE(find(send(second, BO, claim, gone + 5s), BO, ServerKind::REFUSED));
    const std::vector<Read> claimed = send(second, BO, claim, gone + 1s * CLAIM_AFTER);
    ASSERT_TRUE(find(claimed, BO, ServerKind::RESULT));
    EXPECT_EQ(find(claimed, BO, ServerKind::RESULT)->ending,
              (protocol::Ending{Side::Black, protocol::EndReason::ABANDONED}));
}

TEST_F(SeatsOnTwoServers, ASeatLeftOnTheOtherIsAwayAndAQuestionOfEveryGameIsAnswered) {
    const std::vector<Read> created =
        send(first, ANN, {.kind = ClientKind::CREATE, .side = protocol::SideChoice::BLACK}, T0);
    ASSERT_TRUE(find(created, ANN, ServerKind::CREATED));
    const ServerMessage seat = *find(created, ANN, ServerKind::CREATED);
    firstTap.told();
    // A server started later asks of every game at once.
    second.load(T0 + 1s);
    EXPECT_EQ(secondTap.told(), (std::vector<PresenceNews>{{2, "*", std::nullopt, false}}));
    first.refresh({}, {{2, "*", std::nullopt, false}}, T0 + 1s);
    EXPECT_EQ(firstTap.told(), (std::vector<PresenceNews>{{1, seat.code, Side::Black, true}}));
    second.refresh({}, {{1, seat.code, Side::Black, true}}, T0 + 1s);
    send(second, BO, {.kind = ClientKind::WATCH, .code = seat.code}, T0 + 1s);

    first.leave(ANN, T0 + 2s);
    const std::vector<PresenceNews> left = firstTap.told();
    EXPECT_EQ(left, (std::vector<PresenceNews>{{1, seat.code, Side::Black, false}}));
    const std::vector<Read> toWatcher = read(second.refresh({}, left, T0 + 2s));
    const ServerMessage* away = find(toWatcher, BO, ServerKind::PRESENCE);
    ASSERT_TRUE(away);
    EXPECT_FALSE(away->present);
}

}  // namespace
}  // namespace Tolvane
