// A device's end of a game on the server, against the server's own lobby with no network: seats,
// turns seen on both ends, whatever one end missed put right by the game as the server has it,
// and what a device keeps from sending.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hub_device.h"
#include "lobby_hub.h"
#include "protocol/server_message.h"
#include "remote/remote_game.h"
#include "rules/global.h"

namespace Tolvane {
namespace {

using Kind = RemoteGame::Event::Kind;
using protocol::ClientKind;
using protocol::SideChoice;
using testing::LobbyHub;

// A turn that places a piece on `point`: the first field is -1 because the piece comes from no
// point, where a step such as {0, 1, -1} names the point it leaves.
Turn placement(int point) {
    return {-1, point, -1};
}

using Device = testing::HubDevice;

// Two devices on one hub. The hub carries a message within the send, but what it answers waits
// until the receiving device is pumped, so tests can look at a device between sending a turn and
// learning what became of it.
class RemoteGameTest : public ::testing::Test {
protected:
    // Carries messages until no device has anything left to take.
    void settle() {
        for (int round = 0; round < 50; ++round) {
            bool any = false;
            // pump() comes first so that both devices are pumped in each round, even when the
            // first had news.
            for (Device* d : {&white_, &black_})
                any = d->pump() || any;
            if (!any) return;
        }
        // Leaves settle() only; the calling test still runs on.
        FAIL() << "the devices never fell quiet";
    }
    // Seats both devices and starts the game. The first settle must come before the joining, since
    // White's code is known only once the server has answered. Black's link is open by then and
    // its opening already handled, so the hello of its new game has to be sent by hand. Events are
    // cleared at the end so that tests see only what happens after the start.
    void start() {
        settle();
        black_.game = RemoteGame::joining(white_.game.code());
        black_.link->send(black_.game.hello());
        settle();
        ASSERT_TRUE(white_.game.started() && black_.game.started());
        white_.events.clear();
        black_.events.clear();
    }

    LobbyHub hub_;
    Device white_{RemoteGame::creating(SideChoice::WHITE), hub_};
    Device black_{RemoteGame::watching("none"), hub_};  // joins once the code is known
};

TEST_F(RemoteGameTest, TheFriendTakesTheOtherSeatAndEachTurnIsSeenOnBothEnds) {
    start();
    EXPECT_EQ(white_.game.side(), Side::White);
    EXPECT_EQ(black_.game.side(), Side::Black);
    EXPECT_NE(white_.game.token(), black_.game.token());

    white_.play(placement(3));
    // The server has the turn already, but its acknowledgement still waits in White's news, so the
    // turn stays pending until the settle below.
    EXPECT_TRUE(white_.game.pending());
    settle();
    EXPECT_TRUE(white_.saw(Kind::ACKNOWLEDGED));
    EXPECT_FALSE(white_.game.pending());
    // An ASSERT, because back() on an empty list of events would be undefined.
    ASSERT_TRUE(black_.saw(Kind::PLAY));
    EXPECT_EQ(black_.events.back().turn, placement(3));
    black_.play(placement(5));
    settle();
    EXPECT_EQ(white_.game.stored(), (std::vector{placement(3), placement(5)}));
    EXPECT_EQ(black_.game.stored(), white_.game.stored());
    // The server keeps turns in their written form, so the expected ones are written out before
    // comparing.
    EXPECT_EQ(hub_.stored(white_.game.code()).turns,
              (std::vector{writeTurn(placement(3)), writeTurn(placement(5))}));
}

// Whatever an end misses while its connection is down, the game the server sends on the next
// connection puts right: nothing is lost and nothing is played twice.
TEST_F(RemoteGameTest, AConnectionLostAndBackBringsTheGameAsTheServerHasIt) {
    struct Case {
        const char* name;
        // Makes the loss happen and plays White's turn 3 in the midst of it.
        std::function<void(LobbyHub&, Device& white, Device& black)> lose;
        Kind whiteSees;  // once connected again
        Kind blackSees;
    };
    // The kinds differ by how the turn arrives. Black sees PLAY when the turn's own notice reaches
    // it, and RESET when it learns of the turn from the whole game sent after reconnecting. White
    // sees ACKNOWLEDGED in all three cases, whether the server had the turn before the break or
    // got it afterwards.
    const Case cases[] = {
        {"the friend misses the turn's notice",
         [](LobbyHub& hub, Device& white, Device&) {
             // Device 1 is Black. The server still takes and stores the turn; just its messages to
             // Black are dropped.
             hub.loseMessagesTo(1, true);
             white.play(placement(3));
         },
         Kind::ACKNOWLEDGED, Kind::RESET},
        {"the player misses the acknowledgement",
         [](LobbyHub& hub, Device& white, Device&) {
             // Device 0 is White, so the turn is stored and Black is told, while White goes on
             // waiting for an answer.
             hub.loseMessagesTo(0, true);
             white.play(placement(3));
         },
         Kind::ACKNOWLEDGED, Kind::PLAY},
        {"the turn never reaches the server",
         [](LobbyHub& hub, Device& white, Device&) {
             // The cut comes before the turn: the hub drops what a closed device sends, so the
             // turn exists only on White's side until it is sent again.
             hub.cut(0);
             white.play(placement(3));
         },
         Kind::ACKNOWLEDGED, Kind::PLAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A hub for each case, so that no game carries over and devices are numbered from 0 again:
        // White connects first and is 0, Black is 1, as the cases count on.
        LobbyHub hub;
        Device white{RemoteGame::creating(SideChoice::WHITE), hub};
        Device black{RemoteGame::watching("none"), hub};
        const auto settleBoth = [&] {
            // A single | pumps both devices in each round, where || would skip Black whenever
            // White had news. Running out of rounds is not reported here; the checks after it have
            // to notice.
            for (int round = 0; round < 50 && (white.pump() | black.pump()); ++round) {
            }
        };
        settleBoth();
        black.game = RemoteGame::joining(white.game.code());
        black.link->send(black.game.hello());
        settleBoth();
        white.events.clear();
        black.events.clear();

        c.lose(hub, white, black);
        settleBoth();
        for (int device : {0, 1}) {
            // Messages must get through again before the new connection's hello, or the game sent
            // in answer would be lost too. The cut gives devices that were still connected a new
            // connection as well; for one already cut it does nothing.
            hub.loseMessagesTo(device, false);
            hub.cut(device);
            hub.restore(device);
        }
        settleBoth();
        // Events were cleared before the loss and not since, so these cover both the loss and the
        // return. In the second case Black's PLAY came while White was still without its
        // acknowledgement.
        EXPECT_TRUE(white.saw(c.whiteSees));
        EXPECT_TRUE(black.saw(c.blackSees));
        EXPECT_FALSE(white.game.pending());
        // Exactly one turn on each end and in the store: a turn sent again must not be added a
        // second time.
        EXPECT_EQ(white.game.stored(), std::vector{placement(3)});
        EXPECT_EQ(black.game.stored(), std::vector{placement(3)});
        EXPECT_EQ(hub.stored(white.game.code()).turns, std::vector{writeTurn(placement(3))});
    }
}

TEST_F(RemoteGameTest, ATurnThatCannotCountNowIsNotSent) {
    settle();
    EXPECT_EQ(white_.game.playLocal(placement(3)), "") << "the friend has not joined";
    start();
    EXPECT_EQ(black_.game.playLocal(placement(3)), "") << "White's turn";
    EXPECT_EQ(white_.game.playLocal({0, 1, -1}), "") << "a step while placing";
    // The text is not sent, yet playLocal has already marked the turn as waiting, which is why
    // placement(4) is turned down next.
    EXPECT_NE(white_.game.playLocal(placement(3)), "");
    EXPECT_EQ(white_.game.playLocal(placement(4)), "") << "one turn waiting already";
    EXPECT_EQ(RemoteGame::watching(white_.game.code()).playLocal(placement(3)), "") << "a watcher";
}

// The same seat on a second device (a page opened again from its link, the old one still
// open): both ends of the seat end up showing the server's game.
TEST_F(RemoteGameTest, TheSameSeatOnTwoDevicesFollowsTheServersGame) {
    start();
    // White's own token claims White's seat, so two devices now hold it; a third joining by code
    // alone would get no seat.
    Device again{RemoteGame::resuming(white_.game.code(), white_.game.token()), hub_};
    // settle() pumps only the fixture's two devices, so the third needs a loop of its own.
    for (int round = 0; round < 50 && (again.pump() | white_.pump() | black_.pump()); ++round) {
    }
    ASSERT_EQ(again.game.side(), Side::White);

    // Both send turn 1; the server takes the first and refuses the second.
    white_.play(placement(3));
    // This device has not been pumped since White played, so it still takes turn 1 to be open and
    // sends 7 for it. The server already has 3.
    again.play(placement(7));
    for (int round = 0; round < 50 && (again.pump() | white_.pump() | black_.pump()); ++round) {
    }
    EXPECT_TRUE(again.saw(Kind::REFUSED));
    EXPECT_TRUE(again.saw(Kind::RESET));
    EXPECT_FALSE(again.game.pending());
    // The refused 7 is gone and the server's 3 stands in its place.
    EXPECT_EQ(again.game.stored(), std::vector{placement(3)});
    EXPECT_EQ(black_.game.stored(), std::vector{placement(3)});
}

TEST_F(RemoteGameTest, AThirdDeviceJoiningAGameWithBothSeatsTakenWatchesIt) {
    start();
    // Played before the third device comes, so that the watcher has to be given a turn it did not
    // see made.
    white_.play(placement(3));
    settle();
    Device third{RemoteGame::joining(white_.game.code()), hub_};
    third.link->send(third.game.hello());
    for (int round = 0; round < 50 && (third.pump() | white_.pump() | black_.pump()); ++round) {
    }
    // The refusal concerns the seat only: the device stays on as a watcher and gets the game's
    // turns.
    EXPECT_TRUE(third.saw(Kind::REFUSED));
    EXPECT_FALSE(third.game.seated());
    EXPECT_EQ(third.game.side(), protocol::WATCHING);
    EXPECT_EQ(third.game.stored(), std::vector{placement(3)});
    EXPECT_TRUE(third.game.playLocal(placement(5)).empty()) << "a watcher has no turn to send";

    // It follows the players' turns as they come.
    black_.play(placement(5));
    for (int round = 0; round < 50 && (third.pump() | white_.pump() | black_.pump()); ++round) {
    }
    EXPECT_EQ(third.game.stored(), (std::vector{placement(3), placement(5)}));
}

TEST_F(RemoteGameTest, ANoticeReceivedTwiceChangesNothing) {
    start();
    white_.play(placement(3));
    settle();
    // A copy of the notice Black took during the settle: turn 1, the same placement.
    protocol::ServerMessage notice;
    notice.kind = protocol::ServerKind::TURN;
    notice.code = black_.game.code();
    notice.number = 1;
    notice.turn = writeTurn(placement(3));
    const RemoteGame::Reply reply = black_.game.receive(protocol::writeServer(notice));
    EXPECT_TRUE(reply.events.empty());
    EXPECT_TRUE(reply.send.empty());
    EXPECT_EQ(black_.game.stored().size(), 1u);

    // A turn further on than the next means turns were missed: the game is asked for.
    notice.number = 3;
    // Black holds one turn, so the next would be number 2. Number 3 leaves a gap that the notice
    // cannot fill, and the reply is a hello, which brings the whole game.
    EXPECT_EQ(black_.game.receive(protocol::writeServer(notice)).send,
              std::vector{black_.game.hello()});
}

TEST_F(RemoteGameTest, ATakeBackAcceptedShowsTheShorterGameAndTheEndStopsRequests) {
    start();
    white_.play(placement(3));
    settle();
    white_.link->send(white_.game.request(ClientKind::TAKE_BACK));
    settle();
    // The offer shows on Black's end, the one that has to answer; nothing is taken back until it
    // does.
    ASSERT_TRUE(black_.game.offer());
    black_.link->send(black_.game.request(ClientKind::TAKE_BACK_ANSWER, true));
    settle();
    // Both ends go from one turn to none by a RESET, the player who asked as well as the one who
    // agreed.
    EXPECT_TRUE(white_.saw(Kind::RESET));
    EXPECT_TRUE(black_.saw(Kind::RESET));
    EXPECT_TRUE(white_.game.stored().empty());
    EXPECT_FALSE(black_.game.offer());

    black_.events.clear();
    white_.link->send(white_.game.request(ClientKind::RESIGN));
    settle();
    ASSERT_TRUE(black_.saw(Kind::RESULT));
    // White resigned, so Black wins.
    EXPECT_EQ(black_.game.ending()->winner, Side::Black);
    EXPECT_EQ(white_.game.request(ClientKind::DRAW), "");
    EXPECT_EQ(white_.game.playLocal(placement(3)), "");
}

TEST_F(RemoteGameTest, ARematchMovesBothEndsToItsNewGameAndTheOldGamesNewsIsIgnored) {
    start();
    EXPECT_EQ(white_.game.request(ClientKind::REMATCH), "");  // not before the end
    white_.link->send(white_.game.request(ClientKind::RESIGN));
    settle();
    white_.link->send(white_.game.request(ClientKind::REMATCH));
    settle();
    // True only on the end that received the offer, so a device does not take its own request for
    // one it could accept.
    ASSERT_TRUE(black_.game.offeredByFriend(protocol::Offer::REMATCH));
    EXPECT_FALSE(white_.game.offeredByFriend(protocol::Offer::REMATCH));  // its own
    black_.link->send(black_.game.request(ClientKind::REMATCH_ANSWER, true));
    settle();

    // The code of the game just ended, kept by both ends after they moved on; it also marks the
    // late message further down as old.
    const std::string finished = white_.game.rematchOf();
    ASSERT_FALSE(finished.empty());
    EXPECT_TRUE(white_.saw(Kind::REMATCH));
    EXPECT_TRUE(black_.saw(Kind::REMATCH));
    EXPECT_EQ(black_.game.rematchOf(), finished);
    EXPECT_EQ(white_.game.code(), black_.game.code());
    EXPECT_NE(white_.game.code(), finished);
    // The sides swap, so from here on white_ plays Black and black_ plays White and has the first
    // turn.
    EXPECT_EQ(white_.game.side(), Side::Black);
    EXPECT_EQ(black_.game.side(), Side::White);
    for (const Device* d : {&white_, &black_}) {
        EXPECT_TRUE(d->game.started());
        EXPECT_FALSE(d->game.over());
        EXPECT_TRUE(d->game.stored().empty());
        EXPECT_TRUE(d->game.opponentPresent());
        // A new connection takes the new seat again.
        EXPECT_NE(d->game.hello().find(d->game.code()), std::string::npos);
    }
    EXPECT_TRUE(black_.game.myTurn());
    EXPECT_FALSE(white_.game.myTurn());

    // News of the finished game that was on its way changes nothing.
    protocol::ServerMessage stale;
    stale.kind = protocol::ServerKind::PRESENCE;
    // The finished game's code is what sets this message apart. The seats have swapped since, so
    // its side would point at the other player if it were applied to the new game.
    stale.code = finished;
    stale.side = Side::White;
    EXPECT_TRUE(black_.game.receive(protocol::writeServer(stale)).events.empty());
    EXPECT_TRUE(black_.game.opponentPresent());

    white_.events.clear();
    black_.play(placement(3));
    settle();
    ASSERT_TRUE(white_.saw(Kind::PLAY));
    EXPECT_EQ(white_.game.stored(), (std::vector{placement(3)}));
}

// The names, the clock, the times and the watchers as the server tells them, each message
// keeping what it carries; a game from a server that tells none of it is one without a clock.
TEST(RemoteGameTable, KeepsWhatTheServerLastToldOfThePlayersAndTheClock) {
    // No hub here: the messages are written by hand and fed straight to the game, so each can
    // carry just the fields under test.
    RemoteGame game = RemoteGame::creating(SideChoice::WHITE);
    protocol::ServerMessage m;
    m.kind = protocol::ServerKind::CREATED;
    m.code = "K4MXRT";
    m.side = Side::White;
    m.token = std::string(64, 'a');
    game.receive(protocol::writeServer(m));
    // The creation message told nothing of names, clock or watchers, so the table is still the
    // default one.
    EXPECT_EQ(game.table(), RemoteGame::Table{});

    protocol::ServerMessage state;
    state.kind = protocol::ServerKind::GAME;
    state.code = "K4MXRT";
    // Without this the game would still be waiting for a friend, and playLocal below would give an
    // empty text.
    state.started = true;
    state.whiteName = "Jürgen";
    state.blackName = "Łucja";
    state.clock = protocol::readClock("5+3").clock.value();
    state.whiteMs = 300'000;
    state.blackMs = 300'000;
    state.watchers = 2;
    game.receive(protocol::writeServer(state));
    // In the table's order: names, clock, White's and Black's time, whose time runs, watchers.
    // Five minutes are 300'000 ms, and no time runs before the first turn.
    const RemoteGame::Table started{"Jürgen",     "Łucja", state.clock, 300'000, 300'000,
                                    std::nullopt, 2};
    EXPECT_EQ(game.table(), started);

    const std::string text = game.playLocal(placement(3));
    ASSERT_FALSE(text.empty());
    protocol::ServerMessage turn;
    turn.kind = protocol::ServerKind::TURN;
    turn.code = "K4MXRT";
    turn.number = 1;
    turn.turn = writeTurn(placement(3));
    // White's 300'000 ms plus the 3'000 ms increment of 5+3, as if the turn had taken no time.
    turn.whiteMs = 303'000;
    turn.blackMs = 300'000;
    turn.running = Side::Black;
    game.receive(protocol::writeServer(turn));
    // Only White's time and the running side change; names, clock and watchers are not in the
    // turn's message and must stay as they were.
    RemoteGame::Table played = started;
    played.whiteMs = 303'000;
    played.running = Side::Black;
    EXPECT_EQ(game.table(), played);

    protocol::ServerMessage watchers;
    watchers.kind = protocol::ServerKind::WATCHERS;
    watchers.code = "K4MXRT";
    watchers.watchers = 5;
    game.receive(protocol::writeServer(watchers));
    played.watchers = 5;
    EXPECT_EQ(game.table(), played);

    // A game message replaces the whole table, unlike a turn or a watcher count, so what it leaves
    // out goes back to the default. Its one turn is the one already held, and it is still stored
    // once.
    game.receive(R"({"kind":"game","code":"K4MXRT","started":true,"whitePresent":true,)"
                 R"("blackPresent":true,"turns":[{"number":1,"turn":")" +
                 writeTurn(placement(3)) + R"("}]})");
    EXPECT_EQ(game.table(), RemoteGame::Table{});
    EXPECT_EQ(game.stored(), std::vector{placement(3)});
}

}  // namespace
}  // namespace Tolvane
