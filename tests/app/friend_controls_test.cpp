// What the page's controls show of a game between people, read from a match fed the server's
// messages by hand: the seat's requests that apply for each side and number of turns, an offer
// and who made it, the end, and the claim, which opens only once the friend has been away the
// whole time the server gives, as this device saw it; a rematch offered after the end.

#include "app/friend_controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "protocol/seat_token.h"
#include "protocol/server_message.h"
#include "remote/friend_match.h"
#include "remote/remote_game.h"
#include "scripted_link.h"

namespace Tolvane {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using protocol::ServerKind;
using protocol::ServerMessage;

// The tests read the controls as JSON from match_, which exists only once seat has run, so seat
// comes before both read and friendPresent; without it friendPresent would poll a null match.
class FriendControlsTest : public testing::ScriptedServerTest {
protected:
    // The seconds before a claim that the test's server gives.
    static constexpr int CLAIM_AFTER = 30;

    // This device seated as `side` in a game both have joined, with `turns` stored.
    void seat(Side side, std::vector<std::string> turns) {
        // connect builds a new match in place of the last one, so a loop that calls seat again
        // starts each case without the offers or results of the case before.
        connect(RemoteGame::creating(protocol::SideChoice::EITHER), side);
        ServerMessage game{.kind = ServerKind::GAME, .code = CODE};
        game.turns = std::move(turns);
        game.started = game.whitePresent = game.blackPresent = true;
        game.claimAfter = CLAIM_AFTER;
        tell(game);
    }
    void friendPresent(Side friendSide, bool present) {
        ServerMessage m{.kind = ServerKind::PRESENCE, .code = CODE, .side = friendSide};
        m.present = present;
        tell(m);
    }
    // The default time is the clock's epoch, for reads where no waiting time matters; the claim
    // test passes its own times instead of sleeping.
    json read(Clock::time_point at = Clock::time_point{}) {
        return json::parse(friendControls(match_.get(), at));
    }
};

TEST_F(FriendControlsTest, WithoutAGameBetweenPeopleNothingShows) {
    EXPECT_EQ(json::parse(friendControls(nullptr, Clock::now())), json({{"shown", false}}));
}

TEST_F(FriendControlsTest, ATakeBackAppliesOnlyToASideWithATurnAmongTheLastTwo) {
    struct Case {
        const char* name;
        Side side;
        std::vector<std::string> turns;
        bool yourTurn;
        bool takeBack;
    };
    // Turns alternate from White, so an even count means White is to move. With a7 and d7 stored,
    // White is to move and a7 is its own turn, so yourTurn and takeBack both hold; with a7 alone,
    // Black is to move but has nothing to take back.
    const Case cases[] = {
        {"White before any turn", Side::White, {}, true, false},
        {"White after its first", Side::White, {"a7"}, false, true},
        {"Black before its first", Side::Black, {"a7"}, true, false},
        {"Black after its first", Side::Black, {"a7", "d7"}, false, true},
        {"White after Black's reply", Side::White, {"a7", "d7"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seat(c.side, c.turns);
        const json state = read();
        EXPECT_EQ(state["side"], c.side == Side::White ? "white" : "black");
        EXPECT_EQ(state["stored"], c.turns.size());
        EXPECT_EQ(state["yourTurn"], c.yourTurn);
        EXPECT_EQ(state["takeBack"], c.takeBack);
        EXPECT_EQ(state["friendHere"], true);
        EXPECT_EQ(state["over"], false);
    }
}

TEST_F(FriendControlsTest, AnOpenOfferNamesWhoMadeItAndShutsTheOtherRequests) {
    struct Case {
        const char* name;
        Side by;
        protocol::Offer offer;
        const char* offerName;
        const char* offerBy;
    };
    const Case cases[] = {
        {"the friend's draw", Side::Black, protocol::Offer::DRAW, "draw", "friend"},
        {"the friend's take-back", Side::Black, protocol::Offer::TAKE_BACK, "take_back", "friend"},
        {"this seat's draw", Side::White, protocol::Offer::DRAW, "draw", "you"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seat(Side::White, {"a7", "d7"});
        ServerMessage open{.kind = ServerKind::OFFER, .code = CODE, .side = c.by};
        // The maker is named twice, in the message's side and in the offer itself, both set from
        // the same case. The device sits as White, so Black reads as friend and White as you.
        open.offer = protocol::OpenOffer{c.offer, c.by};
        tell(open);
        json state = read();
        EXPECT_EQ(state["offer"], c.offerName);
        EXPECT_EQ(state["offerBy"], c.offerBy);
        // With two turns stored White could otherwise ask for a take-back, so false here comes
        // from the open offer; the check after the decline shows it return.
        EXPECT_EQ(state["takeBack"], false);

        ServerMessage declined = open;
        declined.status = protocol::OfferStatus::DECLINED;
        tell(declined);
        state = read();
        EXPECT_EQ(state["offer"], "");
        EXPECT_EQ(state["offerBy"], "");
        EXPECT_EQ(state["takeBack"], true);
    }
}

TEST_F(FriendControlsTest, AtTheEndNoRequestAppliesAndTheResultIsInWords) {
    // After two turns White would be to move and able to take back, so the false values below come
    // from the end and not from the position.
    seat(Side::White, {"a7", "d7"});
    ServerMessage result{.kind = ServerKind::RESULT, .code = CODE};
    result.ending = protocol::Ending{Side::Black, protocol::EndReason::RESIGNED};
    tell(result);
    const json state = read();
    EXPECT_EQ(state["over"], true);
    EXPECT_EQ(state["yourTurn"], false);
    EXPECT_EQ(state["takeBack"], false);
    EXPECT_EQ(state["claim"], false);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the line and leaves the rest free.
    EXPECT_EQ(state["line"].get<std::string>().rfind("Black wins: White resigned", 0), 0u)
        << state["line"];
    EXPECT_EQ(state["rematchBy"], "");
}

TEST_F(FriendControlsTest, ARematchOfferedAfterTheEndNamesWhoOfferedItAndIsNoOfferInPlay) {
    for (const Side by : {Side::Black, Side::White}) {
        SCOPED_TRACE(by == Side::Black ? "by the friend" : "by this seat");
        seat(Side::White, {"a7", "d7"});
        ServerMessage result{.kind = ServerKind::RESULT, .code = CODE};
        result.ending = protocol::Ending{Side::Black, protocol::EndReason::RESIGNED};
        tell(result);
        ServerMessage open{.kind = ServerKind::OFFER, .code = CODE, .side = by};
        // A rematch travels in the same kind of message as a draw or a take-back, so the controls
        // must tell it apart by the offer's value and report it in rematchBy alone.
        open.offer = protocol::OpenOffer{protocol::Offer::REMATCH, by};
        tell(open);
        const json state = read();
        EXPECT_EQ(state["rematchBy"], by == Side::Black ? "friend" : "you");
        EXPECT_EQ(state["offer"], "");
        EXPECT_EQ(state["offerBy"], "");
        EXPECT_EQ(state["over"], true);
    }
}

TEST_F(FriendControlsTest, TheClaimOpensAfterTheFriendHasBeenAwayTheWholeTimeTheServerGives) {
    const std::chrono::seconds claimAfter(CLAIM_AFTER);
    seat(Side::White, {"a7"});
    friendPresent(Side::Black, false);
    const Clock::time_point left = Clock::now();  // just after this device learnt of it
    EXPECT_EQ(read(left)["friendHere"], false);
    EXPECT_EQ(read(left)["claim"], false);
    EXPECT_EQ(read(left)["claimAfter"], CLAIM_AFTER);
    // left is read just after the match recorded the absence, so left plus 30 seconds is not too
    // early for the claim, and left plus 29 falls short as long as under a second passed between
    // the two.
    EXPECT_EQ(read(left + claimAfter - std::chrono::seconds(1))["claim"], false);
    EXPECT_EQ(read(left + claimAfter)["claim"], true);

    // Back and away again: the time starts anew.
    const Clock::time_point back = left + 2 * claimAfter;
    friendPresent(Side::Black, true);
    // Sixty seconds after the friend left, the old absence would have been long enough; false
    // shows that the return ended it.
    EXPECT_EQ(read(back)["claim"], false);
    friendPresent(Side::Black, false);
    const Clock::time_point again = Clock::now();
    EXPECT_EQ(read(again + claimAfter - std::chrono::seconds(1))["claim"], false);
    EXPECT_EQ(read(again + claimAfter)["claim"], true);
}

}  // namespace
}  // namespace Tolvane
