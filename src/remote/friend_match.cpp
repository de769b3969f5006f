#include "remote/friend_match.h"

#include <utility>

#include "rules/draws.h"
#include "rules/global.h"

namespace Tolvane {

using Kind = RemoteGame::Event::Kind;
using protocol::ClientKind;

namespace {

std::string endingText(const protocol::Ending& ending) {
    const std::string winner = ending.winner ? std::string(nameOf(*ending.winner)) + " wins" : "";
    const std::string loser(ending.winner ? nameOf(opponent(*ending.winner)) : "");
    switch (ending.reason) {
        case protocol::EndReason::BLOCKED:
            return winner + ": " + loser + " cannot move";
        case protocol::EndReason::TWO_PIECES:
            return winner + ": " + loser + " has two pieces left";
        case protocol::EndReason::RESIGNED:
            return winner + ": " + loser + " resigned";
        case protocol::EndReason::AGREED:
            return "Drawn by agreement";
        case protocol::EndReason::ABANDONED:
            return winner + ": " + loser + " left the game";
        case protocol::EndReason::REPETITION:
            return "Draw: the same position for the third time";
        case protocol::EndReason::NO_REMOVAL:
            return "Draw: " + std::to_string(rules::NO_REMOVAL_RUN) +
                   " turns without a piece removed";
        case protocol::EndReason::TIME:
            return winner + ": " + loser + "'s time ran out";
        case protocol::EndReason::ABORTED:
            return "Aborted: a first turn was not made in time";
    }
    return winner;
}

}  // namespace

FriendMatch::FriendMatch(RemoteGame remote, std::unique_ptr<Link> link)
    : remote_(std::move(remote)), link_(std::move(link)) {}

// The match's workers stop before the link's thread, so that nothing is sent after it is gone.
FriendMatch::~FriendMatch() {
    game_.reset();
}

void FriendMatch::send(const std::string& text) {
    if (!text.empty()) link_->send(text);
}

bool FriendMatch::poll() {
    bool changed = false;
    for (const LinkNews& news : link_->take()) {
        changed = true;
        if (news.kind == LinkNews::Kind::OPENED) {
            connected_ = true;
            send(remote_.hello());
        } else if (news.kind == LinkNews::Kind::CLOSED) {
            connected_ = false;
        } else {
            const RemoteGame::Reply reply = remote_.receive(news.text);
            for (const RemoteGame::Event& event : reply.events)
                handle(event);
            for (const std::string& text : reply.send)
                send(text);
        }
    }
    watchPresence(Clock::now());
    // The match begins once both seats are taken, from the game as the server has it.
    if (!game_ && remote_.started()) {
        const protocol::Seat mine = remote_.side();
        game_ = std::make_shared<Game>(mine == Side::White ? Game::HUMAN : Game::REMOTE,
                                       mine == Side::Black ? Game::HUMAN : Game::REMOTE);
        if (!remote_.stored().empty()) game_->showTurns(remote_.stored());
        if (remote_.ending()) {
            game_->conclude(remote_.ending()->winner);
            game_->review();
        }
        changed = true;
    }
    sendLocalTurn();
    return changed;
}

void FriendMatch::handle(const RemoteGame::Event& event) {
    news_.clear();
    if (!game_) {
        if (event.kind == Kind::REFUSED) news_ = event.reason;
        return;  // the match, once made, starts from the game as it stands
    }
    switch (event.kind) {
        case Kind::PLAY:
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
    if (!game_ || remote_.pending()) return;
    const MatchView view = game_->view();
    const std::size_t stored = remote_.stored().size();
    // One turn more than the server has, and this seat's: played here, not yet sent.
    if (view.played.size() != stored + 1) return;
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

void FriendMatch::rematch() {
    if (remote_.offeredByFriend(protocol::Offer::REMATCH))
        answerOffer(true);
    else if (!remote_.offer())
        send(remote_.request(ClientKind::REMATCH));
}

void FriendMatch::answerOffer(bool accept) {
    const auto& offer = remote_.offer();
    if (!offer || offer->side == remote_.side()) return;
    ClientKind answer = ClientKind::TAKE_BACK_ANSWER;
    if (offer->offer == protocol::Offer::DRAW) answer = ClientKind::DRAW_ANSWER;
    if (offer->offer == protocol::Offer::REMATCH) answer = ClientKind::REMATCH_ANSWER;
    send(remote_.request(answer, accept));
}

void FriendMatch::watchPresence(Clock::time_point now) {
    if (remote_.opponentPresent() || !remote_.started())
        friendAwaySince_.reset();
    else if (!friendAwaySince_)
        friendAwaySince_ = now;
}

bool FriendMatch::claimAllowed(Clock::time_point now) const {
    return friendAwaySince_ && remote_.seated() && !remote_.over() &&
           now - *friendAwaySince_ >= std::chrono::seconds(remote_.claimAfter());
}

std::string FriendMatch::rematchLine() const {
    if (!remote_.seated()) return "";
    if (remote_.offeredByFriend(protocol::Offer::REMATCH)) return ". Your friend offers a rematch";
    if (remote_.offer()) return ". Rematch offered: waiting for your friend";
    return ". P: rematch";
}

std::string FriendMatch::status() const {
    const std::string link = connected_ ? "" : " (connecting to the server)";
    if (!remote_.seated() && remote_.code().empty()) return "Asking the server for a game" + link;
    if (!remote_.started()) return "Waiting for your friend: the code is " + remote_.code() + link;
    if (remote_.ending()) return endingText(*remote_.ending()) + rematchLine();
    if (const auto& offer = remote_.offer(); offer && offer->side != remote_.side())
        return offer->offer == protocol::Offer::DRAW ? "Your friend offers a draw"
                                                     : "Your friend asks to take back a turn";
    // Until the first turn of a rematch, which side each plays now.
    if (!remote_.rematchOf().empty() && remote_.stored().empty() && !remote_.pending() &&
        remote_.side())
        return "Rematch: you play " + std::string(nameOf(*remote_.side())) + ": " +
               (remote_.myTurn() ? "your turn" : "your friend's turn") + link;
    const std::string away = remote_.opponentPresent() ? "" : " (your friend is away)";
    const std::size_t shown = remote_.stored().size() + (remote_.pending() ? 1 : 0);
    const Side toMove = sideOfTurn(static_cast<int>(shown) + 1);
    if (remote_.side() == protocol::WATCHING)
        return std::string(nameOf(toMove)) + " to move" + link;
    if (remote_.pending()) return "Sending your turn" + away + link;
    return (toMove == remote_.side() ? "Your turn" : "Your friend's turn") + away + link;
}

}  // namespace Tolvane
