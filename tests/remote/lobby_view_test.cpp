// The lobby as a device follows it, and the games a device finds there: open games that leave
// the list once joined, games under way with their players, and quick pairing by clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hub_device.h"
#include "lobby_hub.h"
#include "protocol/clock.h"
#include "remote/lobby_view.h"
#include "remote/remote_game.h"

namespace Tolvane {
namespace {

using Kind = RemoteGame::Event::Kind;
using protocol::ClockSetting;
using protocol::SideChoice;
using testing::LobbyHub;

// A text that gives no clock makes value() throw, so a mistyped setting stops the test here and is
// never compared with anything.
ClockSetting clock(const char* text) {
    return protocol::readClock(text).clock.value();
}

// A link with what a device does on it: its hello on each connection, then what comes back.
struct Follower {
    explicit Follower(LobbyHub& hub) : link(hub.connect()) {}
    // Handles one batch of news and says whether there was any. The hub answers a send at once,
    // but the answer waits in the device's news for the next take(), so a caller has to pump again
    // until this returns false. take() hands its batch over whole, so the hello sent inside the
    // loop cannot change the list being walked.
    bool pump() {
        bool any = false;
        for (const LinkNews& news : link->take()) {
            any = true;
            // The hub gives a restored device a new connection number, so a hello sent on the old
            // one does not count for it.
            if (news.kind == LinkNews::Kind::OPENED) link->send(LobbyView::hello());
            if (news.kind == LinkNews::Kind::MESSAGE) view.receive(news.text);
        }
        return any;
    }
    std::unique_ptr<Link> link;
    LobbyView view;
};

using Player = testing::HubDevice;

class LobbyViewTest : public ::testing::Test {
protected:
    // Each player is on the heap because the tests keep the returned references while later calls
    // make the vector grow.
    Player& add(RemoteGame game) {
        players_.push_back(std::make_unique<Player>(std::move(game), hub_));
        return *players_.back();
    }
    // Pumps the follower and the players in turn until a whole round brings no news. The limit of
    // 50 rounds turns devices that keep answering each other into a failure instead of a hang.
    void settle() {
        for (int round = 0; round < 50; ++round) {
            bool any = follower_.pump();
            // pump() stands first so that it runs for each player; with `any` first, a true value
            // would skip it.
            for (auto& p : players_)
                any = p->pump() || any;
            if (!any) return;
        }
        // FAIL leaves this function only, so the test that called it goes on to its own checks.
        FAIL() << "the devices never fell quiet";
    }

    // Declared before the follower and the players, which use it: it is built first and destroyed
    // last.
    LobbyHub hub_;
    Follower follower_{hub_};
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(LobbyViewTest, AnOpenGameIsListedUntilJoinedAndThenListedAsPlayed) {
    settle();
    // Tells an empty list that arrived from no list at all; without it the check below would pass
    // on silence.
    ASSERT_TRUE(follower_.view.listed());
    EXPECT_TRUE(follower_.view.open().empty());

    Player& seeker = add(RemoteGame::seeking(SideChoice::BLACK, clock("5+3"), "Jürgen"));
    settle();
    ASSERT_TRUE(seeker.game.seated()) << seeker.refusal();
    ASSERT_EQ(follower_.view.open().size(), 1u);
    const protocol::OpenGame& open = follower_.view.open().front();
    EXPECT_EQ(open.code, seeker.game.code());
    EXPECT_EQ(open.name, "Jürgen");
    EXPECT_EQ(open.side, SideChoice::BLACK);
    EXPECT_EQ(open.clock, clock("5+3"));

    // The seeker asked for Black, so the joiner must get White. `open` is last read here, before
    // the settle that takes the game off the list.
    Player& joiner = add(RemoteGame::joining(open.code, "Łucja"));
    settle();
    ASSERT_TRUE(joiner.game.started()) << joiner.refusal();
    EXPECT_EQ(joiner.game.side(), Side::White);
    EXPECT_TRUE(follower_.view.open().empty());
    ASSERT_EQ(follower_.view.playing().size(), 1u);
    const protocol::PlayingGame& playing = follower_.view.playing().front();
    EXPECT_EQ(playing.code, seeker.game.code());
    EXPECT_EQ(playing.whiteName, "Łucja");
    EXPECT_EQ(playing.blackName, "Jürgen");
    EXPECT_EQ(playing.clock, clock("5+3"));
    // Both ends know who they play.
    EXPECT_EQ(seeker.game.table().whiteName, "Łucja");
    EXPECT_EQ(joiner.game.table().blackName, "Jürgen");
}

TEST_F(LobbyViewTest, PlayersAskingForTheSameClockArePairedAndOthersWait) {
    Player& first = add(RemoteGame::pairing(clock("3+2"), "Ann"));
    Player& other = add(RemoteGame::pairing(clock("10+5"), "Bea"));
    settle();
    EXPECT_FALSE(first.game.seated());
    EXPECT_FALSE(other.game.seated());

    Player& second = add(RemoteGame::pairing(clock("3+2"), "Cid"));
    settle();
    ASSERT_TRUE(first.game.started()) << first.refusal();
    ASSERT_TRUE(second.game.started()) << second.refusal();
    EXPECT_EQ(first.game.code(), second.game.code());
    // The test fixes no sides, only that they differ: if Cid has White, Ann must have Black.
    EXPECT_EQ(first.game.side(), second.game.side() == Side::White ? Side::Black : Side::White);
    EXPECT_EQ(first.game.table().clock, clock("3+2"));
    EXPECT_FALSE(other.game.seated());
    ASSERT_EQ(follower_.view.playing().size(), 1u);
    EXPECT_TRUE(follower_.view.open().empty());  // pairing lists nobody as open
}

// A name the server cannot show is refused with its reason, and no game is made.
TEST_F(LobbyViewTest, ABadNameIsRefusedAndListsNothing) {
    struct Case {
        const char* why;
        RemoteGame game;
    };
    const Case cases[] = {
        {"a seek, a space at the end",
         RemoteGame::seeking(SideChoice::EITHER, clock("3+2"), "Ann ")},
        {"a pairing, 21 letters", RemoteGame::pairing(clock("3+2"), std::string(21, 'a'))},
        {"a seek, a mark of markup", RemoteGame::seeking(SideChoice::WHITE, clock("1d"), "<b>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Player& player = add(c.game);
        settle();
        EXPECT_FALSE(player.game.seated());
        // A reason must have arrived, since a player whom the server never answered would be
        // unseated too.
        EXPECT_FALSE(player.refusal().empty());
    }
    EXPECT_TRUE(follower_.view.open().empty());
    EXPECT_TRUE(follower_.view.playing().empty());
}

// Messages of a game, and of no known kind, leave the lists as they were.
TEST(LobbyViewMessages, OnlyTheLobbysListsChangeWhatItShows) {
    LobbyView view;
    EXPECT_FALSE(
        view.receive(R"({"kind":"presence","code":"K4MXRT","side":"white","present":true})"));
    EXPECT_FALSE(view.receive("not json"));
    EXPECT_FALSE(view.listed());
    // Both lists were empty before and still are, yet this counts as a change because the view
    // goes from not listed to listed. The same message again changes nothing and gives false.
    EXPECT_TRUE(view.receive(R"({"kind":"lobby","open":[],"playing":[]})"));
    EXPECT_TRUE(view.listed());
    EXPECT_FALSE(view.receive(R"({"kind":"lobby","open":[],"playing":[]})"));
}

}  // namespace
}  // namespace Tolvane
