/*
 * Follows one server game on the event thread: poll() hands each text the link brought to remote_,
 * passes the resulting events to handle(), sends the replies, then looks for a turn played here
 * that the server lacks. remote_ holds the game as the server tells it and game_ the match on
 * screen; when they disagree, game_ is shown again from remote_.stored(). game_ is null until the
 * server's game has started, and is dropped for a rematch. Players' requests go out as text from
 * remote_, and the match changes when the answer comes back through poll().
 */
#include "remote/friend_match.h"

#include <algorithm>
#include <utility>

#include "language/translate.h"
#include "rules/draws.h"
#include "rules/global.h"

namespace Tolvane {

using Kind = RemoteGame::Event::Kind;
using protocol::ClientKind;

namespace {

std::string endingText(const protocol::Ending& ending) {
    using protocol::EndReason;
    // Draws and an aborted game are settled before the winner is looked at: without a winner they
    // would end as the empty text below.
    if (ending.reason == EndReason::AGREED) return tr("Drawn by agreement");
    if (ending.reason == EndReason::REPETITION)
        return tr("Draw: the same position for the third time");
    if (ending.reason == EndReason::NO_REMOVAL) {
        constexpr auto n = static_cast<std::uint64_t>(rules::NO_REMOVAL_RUN);
        return compose(trCounted("Draw: %d turn without a piece removed",
                                 "Draw: %d turns without a piece removed", n),
                       n);
    }
    if (ending.reason == EndReason::ABORTED)
        return tr("Aborted: a first turn was not made in time");
    if (!ending.winner) return "";
    const bool white = *ending.winner == Side::White;
    switch (ending.reason) {
        case EndReason::BLOCKED:
            return white ? tr("White wins: Black cannot move")
                         : tr("Black wins: White cannot move");
        case EndReason::TWO_PIECES:
            return white ? tr("White wins: Black has two pieces left")
                         : tr("Black wins: White has two pieces left");
        case EndReason::RESIGNED:
            return white ? tr("White wins: Black resigned") : tr("Black wins: White resigned");
        case EndReason::ABANDONED:
            return white ? tr("White wins: Black left the game")
                         : tr("Black wins: White left the game");
        case EndReason::TIME:
            return white ? tr("White wins: Black's time ran out")
                         : tr("Black wins: White's time ran out");
        // Still names the winner for a reason that has no words of its own here.
        default:
            return white ? tr("White wins") : tr("Black wins");
    }
}

}  // namespace

FriendMatch::FriendMatch(RemoteGame remote, std::unique_ptr<Link> link)
    : remote_(std::move(remote)), link_(std::move(link)) {}

// The match's workers stop before the link's thread, so that nothing is sent after it is gone.
FriendMatch::~FriendMatch() {
    // Drops this object's share alone: a copy of game() held elsewhere keeps the match alive.
    game_.reset();
}

// Empty text means there is nothing to send, so callers pass on what remote_ gives without
// checking it.
void FriendMatch::send(const std::string& text) {
    if (!text.empty()) link_->send(text);
}

bool FriendMatch::poll(Clock::time_point now) {
    bool changed = false;
    // A copy, since receive() may change the table in place and the comparison after the loop
    // needs the old figures.
    const RemoteGame::Table before = remote_.table();
    for (const LinkNews& news : link_->take()) {
        changed = true;
        if (news.kind == LinkNews::Kind::OPENED) {
            connected_ = true;
            // Said at each opening, so after a lost connection too.
            send(remote_.hello());
        } else if (news.kind == LinkNews::Kind::CLOSED) {
            // The match stays on screen while the link is down; status() adds a note to its text.
            connected_ = false;
        } else {
            // remote_ has taken in the whole message before its events are handled, so handle()
            // finds stored() already up to date.
            const RemoteGame::Reply reply = remote_.receive(news.text);
            for (const RemoteGame::Event& event : reply.events)
                handle(event);
            for (const std::string& text : reply.send)
                send(text);
        }
    }
    // Time left is counted from this moment, so it moves only with new figures. Restarting it at a
    // message that leaves the table alone would make a running clock jump back to the server's
    // last figure.
    if (remote_.table() != before) tableSince_ = now;
    // Set at the first poll that finds the game over and then kept, so the clocks stay stopped at
    // that moment; cleared when remote_ is no longer over, as in a rematch.
    if (remote_.over() != overSince_.has_value())
        overSince_ = remote_.over() ? std::optional(now) : std::nullopt;
    watchPresence(now);
    // The match begins once both seats are taken, from the game as the server has it.
    if (!game_ && remote_.started()) {
        // A watcher's seat equals neither side, which makes both players REMOTE.
        const protocol::Seat mine = remote_.side();
        game_ = std::make_shared<Game>(mine == Side::White ? Game::HUMAN : Game::REMOTE,
                                       mine == Side::Black ? Game::HUMAN : Game::REMOTE);
        if (!remote_.stored().empty()) game_->showTurns(remote_.stored());
        // A game found already over gets its result here, because handle() drops a RESULT that
        // comes while there is no match.
        if (remote_.ending()) {
            game_->conclude(remote_.ending()->winner);
            game_->review();
        }
        changed = true;
    }
    // Comes last, so that the match is compared with stored() after this poll's messages.
    sendLocalTurn();
    return changed;
}

std::optional<FriendMatch::Clocks> FriendMatch::clocks(Clock::time_point now) const {
    const RemoteGame::Table& table = remote_.table();
    if (table.clock == protocol::ClockSetting{}) return std::nullopt;
    Clocks clocks{table.whiteMs, table.blackMs, table.running};
    if (!clocks.running) return clocks;
    // The server's clocks stop at the end, and this device's with them, as they stood then.
    const Clock::time_point until = overSince_ ? std::min(now, *overSince_) : now;
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - tableSince_).count();
    std::int64_t& left = *clocks.running == Side::White ? clocks.whiteMs : clocks.blackMs;
    // With 90000 ms left and 2500 passed, 87500 remain; with 1000 left and 1500 passed, 0. The
    // inner max keeps a `now` earlier than tableSince_ from adding time.
    left = std::max<std::int64_t>(0, left - std::max<std::int64_t>(0, since));
    // Cleared only now, as it chose the clock to reduce above.
    if (overSince_) clocks.running.reset();
    return clocks;
}

void FriendMatch::handle(const RemoteGame::Event& event) {
    // A refusal stays in words until the next event of whatever kind.
    news_.clear();
    if (!game_) {
        if (event.kind == Kind::REFUSED) news_ = event.reason;
        return;  // the match, once made, starts from the game as it stands
    }
    switch (event.kind) {
        case Kind::PLAY:
            // The match's worker plays the turn, so the view may lag behind stored() for a while;
            // RESULT below allows for that.
            game_->remoteTurn(event.turn);
            break;
        case Kind::RESET:
            game_->showTurns(event.turns);
            break;
        case Kind::RESULT:
            // The friend's last turn may have arrived with the result and not yet been played by
            // its worker: the match first shows every stored turn.
            if (game_->view().played.size() != remote_.stored().size())
                game_->showTurns(remote_.stored());
            // An end by the rules the match has reached itself; any other, the players chose.
            if (!game_->view().winner) game_->conclude(event.ending.winner);
            game_->review();
            break;
        case Kind::REFUSED:
            news_ = event.reason;
            break;
        case Kind::REMATCH:
            game_.reset();  // the next poll starts the rematch's match
            break;
        default:
            break;
    }
}

void FriendMatch::sendLocalTurn() {
    // Until the server answers, the match stays one turn ahead of stored(); without the test of
    // pending() the same turn would go out again at each tick.
    if (!game_ || remote_.pending()) return;
    const MatchView view = game_->view();
    const std::size_t stored = remote_.stored().size();
    // One turn more than the server has, and this seat's: played here, not yet sent.
    if (view.played.size() != stored + 1) return;
    // Turns count from 1: with 4 stored, the one to send is turn 5, and it must be this seat's. A
    // watcher's seat matches no side, so a watcher sends nothing.
    if (sideOfTurn(static_cast<int>(stored) + 1) != remote_.side()) return;
    const std::string text = remote_.playLocal(view.played.back());
    if (text.empty())
        game_->showTurns(remote_.stored());  // not this seat's to play now: the server's game
    else
        send(text);
}

void FriendMatch::resign() {
    send(remote_.request(ClientKind::RESIGN));
}
void FriendMatch::offerDraw() {
    send(remote_.request(ClientKind::DRAW));
}
void FriendMatch::askTakeBack() {
    send(remote_.request(ClientKind::TAKE_BACK));
}
void FriendMatch::claim() {
    send(remote_.request(ClientKind::CLAIM));
}

// Two offers never cross from here: the friend's is accepted instead of answered with another, and
// while this seat's own is open the key does nothing.
void FriendMatch::rematch() {
    if (remote_.offeredByFriend(protocol::Offer::REMATCH))
        answerOffer(true);
    else if (!remote_.offer())
        send(remote_.request(ClientKind::REMATCH));
}

void FriendMatch::answerOffer(bool accept) {
    const auto& offer = remote_.offer();
    if (!offer || offer->side == remote_.side()) return;
    // A take-back is what remains when the offer is neither of the two tested next.
    ClientKind answer = ClientKind::TAKE_BACK_ANSWER;
    if (offer->offer == protocol::Offer::DRAW) answer = ClientKind::DRAW_ANSWER;
    if (offer->offer == protocol::Offer::REMATCH) answer = ClientKind::REMATCH_ANSWER;
    send(remote_.request(answer, accept));
}

void FriendMatch::watchPresence(Clock::time_point now) {
    // The first moment of an absence is kept through later polls, so the wait grows; the friend's
    // return clears it and a new absence counts from zero.
    if (remote_.opponentPresent() || !remote_.started())
        friendAwaySince_.reset();
    else if (!friendAwaySince_)
        friendAwaySince_ = now;
}

bool FriendMatch::claimAllowed(Clock::time_point now) const {
    // With claimAfter() at 120, a claim opens once 120 full seconds have passed.
    return friendAwaySince_ && remote_.seated() && !remote_.over() &&
           now - *friendAwaySince_ >= std::chrono::seconds(remote_.claimAfter());
}

std::string FriendMatch::withRematch(const std::string& ending) const {
    if (!remote_.seated()) return ending;
    // TRANSLATORS: %s is how the game ended, as "White wins: Black resigned".
    if (remote_.offeredByFriend(protocol::Offer::REMATCH))
        return compose(tr("%s. Your friend offers a rematch"), ending);
    // The friend's rematch is dealt with above, so an offer still open is taken as this seat's
    // own.
    if (remote_.offer()) return compose(tr("%s. Rematch offered: waiting for your friend"), ending);
    // TRANSLATORS: the key P stays as it is.
    return compose(tr("%s. P: rematch"), ending);
}

// The first case that applies wins, in the order of a game's life: no code yet, friend awaited,
// over, offer to answer, then whose turn it is. An ending therefore hides presence and the state
// of the link, and this seat's own open offer falls through to the turn.
std::string FriendMatch::status() const {
    // TRANSLATORS: %s is the game's status, as "Your turn".
    const auto link = [this](const std::string& text) {
        return connected_ ? text : compose(tr("%s (connecting to the server)"), text);
    };
    if (!remote_.seated() && remote_.code().empty())
        return link(tr("Asking the server for a game"));
    if (!remote_.started())
        return link(compose(tr("Waiting for your friend: the code is %s"), remote_.code()));
    if (remote_.ending()) return withRematch(endingText(*remote_.ending()));
    if (const auto& offer = remote_.offer(); offer && offer->side != remote_.side())
        return offer->offer == protocol::Offer::DRAW ? tr("Your friend offers a draw")
                                                     : tr("Your friend asks to take back a turn");
    // Until the first turn of a rematch, which side each plays now.
    if (!remote_.rematchOf().empty() && remote_.stored().empty() && !remote_.pending() &&
        remote_.side()) {
        const bool white = *remote_.side() == Side::White;
        if (remote_.myTurn())
            return link(white ? tr("Rematch: you play White: your turn")
                              : tr("Rematch: you play Black: your turn"));
        return link(white ? tr("Rematch: you play White: your friend's turn")
                          : tr("Rematch: you play Black: your friend's turn"));
    }
    // TRANSLATORS: %s is the game's status, as "Your turn".
    const auto away = [this](const std::string& text) {
        return remote_.opponentPresent() ? text : compose(tr("%s (your friend is away)"), text);
    };
    // A turn on its way counts as played: with 6 stored and one pending, the side to move is that
    // of turn 8.
    const std::size_t shown = remote_.stored().size() + (remote_.pending() ? 1 : 0);
    const Side toMove = sideOfTurn(static_cast<int>(shown) + 1);
    // A watcher has no friend in the game, so the sides go by colour and nobody is called away.
    if (remote_.side() == protocol::WATCHING)
        return link(toMove == Side::White ? tr("White to move") : tr("Black to move"));
    if (remote_.pending()) return link(away(tr("Sending your turn")));
    // The notes nest, as in "Your turn (your friend is away) (connecting to the server)".
    return link(away(toMove == remote_.side() ? tr("Your turn") : tr("Your friend's turn")));
}

}  // namespace Tolvane
