/*
 * Turns the state of a game between two devices into one flat JSON object of flags, counts and
 * words. The values are read from the match and its remote game at the moment of the call, and
 * nothing here changes either. Every value passes through the small field helpers, which write the
 * separators, so the order of the calls is the order in the text.
 */
#include "app/friend_controls.h"

#include <cstddef>
#include <string>

#include "app/json_text.h"
#include "app/refusal_words.h"
#include "protocol/take_back.h"
#include "remote/friend_match.h"
#include "remote/remote_game.h"
#include "rules/side.h"

namespace Tolvane {

namespace {

// `value` goes in as it stands, so it must already be JSON: digits, true or false, or text that
// went through jsonQuoted.
std::string field(const char* name, const std::string& value, bool last = false) {
    return jsonQuoted(name) + ":" + value + (last ? "" : ",");
}
std::string field(const char* name, bool value) {
    // The explicit std::string matters: a bare literal would convert to bool first and call this
    // same overload without end.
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
    // A pending turn counts as played: with 4 stored and one pending, the side of turn 6 is to
    // move.
    const std::size_t shown = stored + (remote.pending() ? 1 : 0);
    const Side toMove = sideOfTurn(static_cast<int>(shown) + 1);
    // An offer during the game (a draw, a take-back), or after it (a rematch), and who made it.
    const auto& offer = remote.offer();
    std::string offerBy;
    // `seated` is tested before side() is dereferenced; to a watcher, either side's offer is the
    // "friend"'s.
    if (offer) offerBy = seated && offer->side == *remote.side() ? "you" : "friend";
    const bool rematch = offer && offer->offer == protocol::Offer::REMATCH;
    const bool offerOpen = offer && !rematch;

    std::string json = "{" + field("shown", true);
    json += field("connected", match->connected());
    json += field("seated", seated);
    json += field("started", remote.started());
    json += field("side", jsonQuoted(seated ? sideWord(*remote.side()) : ""));
    json += field("toMove", jsonQuoted(sideWord(toMove)));
    json += field("yourTurn", match->myTurn());
    json += field("friendHere", remote.opponentPresent());
    json += field("stored", std::to_string(stored));
    json += field("offer", jsonQuoted(!offerOpen                              ? ""
                                      : offer->offer == protocol::Offer::DRAW ? "draw"
                                                                              : "take_back"));
    json += field("offerBy", jsonQuoted(offerOpen ? offerBy : ""));
    // `playing` implies a seat, which keeps the dereference valid; the length is judged by stored
    // turns, without a pending one.
    json += field("takeBack",
                  playing && !offer &&
                      protocol::takeBackLength(static_cast<int>(stored), *remote.side()) > 0);
    json += field("claim", playing && match->claimAllowed(now));
    json += field("claimAfter", std::to_string(remote.claimAfter()));
    json += field("over", remote.over());
    json += field("rematchBy", jsonQuoted(rematch ? offerBy : ""));
    // The server's refusal of this device's last request, in the player's language.
    json +=
        field("news", jsonQuoted(match->news().empty() ? "" : translatedRefusal(match->news())));
    // The last field, so no comma follows it; one added later belongs above.
    json += field("line", jsonQuoted(match->status()), true);
    return json + "}";
}

}  // namespace Tolvane
