#include "app/friend_controls.h"

#include <cstddef>
#include <string>

#include "protocol/take_back.h"
#include "remote/friend_match.h"
#include "remote/remote_game.h"
#include "rules/side.h"

namespace Tolvane {

namespace {

// A string as JSON writes it; the texts are the program's own, so only quotes, backslashes and
// control characters need escaping.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string field(const char* name, const std::string& value, bool last = false) {
    return quoted(name) + ":" + value + (last ? "" : ",");
}
std::string field(const char* name, bool value) {
    return field(name, std::string(value ? "true" : "false"));
}

std::string sideWord(Side side) {
    return side == Side::White ? "white" : "black";
}

}  // namespace

std::string friendControls(const FriendMatch* match, std::chrono::steady_clock::time_point now) {
    if (!match) return "{\"shown\":false}";
    const RemoteGame& remote = match->remote();
    const bool seated = remote.side() != protocol::WATCHING;
    const bool playing = seated && remote.started() && !remote.over();

    const std::size_t stored = remote.stored().size();
    const std::size_t shown = stored + (remote.pending() ? 1 : 0);
    const Side toMove = sideOfTurn(static_cast<int>(shown) + 1);
    // An offer during the game (a draw, a take-back), or after it (a rematch), and who made it.
    const auto& offer = remote.offer();
    std::string offerBy;
    if (offer) offerBy = seated && offer->side == *remote.side() ? "you" : "friend";
    const bool rematch = offer && offer->offer == protocol::Offer::REMATCH;
    const bool offerOpen = offer && !rematch;

    std::string json = "{" + field("shown", true);
    json += field("connected", match->connected());
    json += field("seated", seated);
    json += field("started", remote.started());
    json += field("side", quoted(seated ? sideWord(*remote.side()) : ""));
    json += field("toMove", quoted(sideWord(toMove)));
    json += field("yourTurn", match->myTurn());
    json += field("friendHere", remote.opponentPresent());
    json += field("stored", std::to_string(stored));
    json += field("offer", quoted(!offerOpen                              ? ""
                                  : offer->offer == protocol::Offer::DRAW ? "draw"
                                                                          : "take_back"));
    json += field("offerBy", quoted(offerOpen ? offerBy : ""));
    json += field("takeBack",
                  playing && !offer &&
                      protocol::takeBackLength(static_cast<int>(stored), *remote.side()) > 0);
    json += field("claim", playing && match->claimAllowed(now));
    json += field("claimAfter", std::to_string(remote.claimAfter()));
    json += field("over", remote.over());
    json += field("rematchBy", quoted(rematch ? offerBy : ""));
    json += field("line", quoted(match->status()), true);
    return json + "}";
}

}  // namespace Tolvane
