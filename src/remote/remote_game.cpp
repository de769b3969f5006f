#include "remote/remote_game.h"

#include <utility>

#include "rules/replay.h"
#include "rules/rules.h"

namespace Tolvane {

using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;
using Kind = RemoteGame::Event::Kind;

namespace {

std::optional<std::string> nameIfAny(std::string name) {
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace

RemoteGame RemoteGame::creating(protocol::SideChoice side, protocol::ClockSetting clock,
                                std::string name) {
    RemoteGame game;
    game.hello_.kind = ClientKind::CREATE;
    game.hello_.side = side;
    game.hello_.clock = clock;
    game.hello_.name = nameIfAny(std::move(name));
    return game;
}

RemoteGame RemoteGame::joining(std::string code, std::string name) {
    RemoteGame game;
    game.hello_.kind = ClientKind::JOIN;
    game.hello_.code = code;
    game.hello_.name = nameIfAny(std::move(name));
    game.code_ = std::move(code);
    return game;
}

RemoteGame RemoteGame::seeking(protocol::SideChoice side, protocol::ClockSetting clock,
                               std::string name) {
    RemoteGame game = creating(side, clock, std::move(name));
    game.hello_.kind = ClientKind::SEEK;
    return game;
}

RemoteGame RemoteGame::pairing(protocol::ClockSetting clock, std::string name) {
    RemoteGame game = creating(protocol::SideChoice::EITHER, clock, std::move(name));
    game.hello_.kind = ClientKind::PAIR;
    return game;
}

RemoteGame RemoteGame::watching(std::string code) {
    RemoteGame game = joining(std::move(code));
    game.hello_.kind = ClientKind::WATCH;
    return game;
}

RemoteGame RemoteGame::resuming(std::string code, std::string token) {
    RemoteGame game = joining(std::move(code));
    game.hello_.kind = ClientKind::RESUME;
    game.hello_.token = token;
    game.token_ = std::move(token);
    return game;
}

std::string RemoteGame::hello() const {
    return protocol::writeClient(hello_);
}

State RemoteGame::storedPosition() const {
    return rules::replay(stored_).position;
}

RemoteGame::Reply RemoteGame::receive(std::string_view text) {
    Reply reply;
    const protocol::ServerReading reading = protocol::readServer(text);
    if (!reading.message) return reply;  // nothing a server of this game would send
    const ServerMessage& m = *reading.message;
    // News of another game: one this end left for its rematch.
    if (!code_.empty() && !m.code.empty() && m.code != code_ && m.kind != ServerKind::REMATCH)
        return reply;
    Event event{Kind::REFUSED};
    switch (m.kind) {
        case ServerKind::CREATED:
        case ServerKind::JOINED:
            code_ = m.code;
            side_ = m.side;
            token_ = m.token;
            // From now on every connection takes this seat again.
            hello_ = {};
            hello_.kind = ClientKind::RESUME;
            hello_.code = code_;
            hello_.token = token_;
            event = {Kind::SEATED};
            event.side = side_;
            break;
        case ServerKind::GAME:
            takeGame(m, reply);
            return reply;
        case ServerKind::TURN:
            takeTurn(m, reply);
            return reply;
        case ServerKind::REFUSED:
            // A refused turn leaves this end showing a turn the server has not: the game as it
            // stands puts it right.
            if (m.asked == "turn") askForGame(reply);
            // A game's link opened by a third device, after both seats are taken: it watches.
            if (m.asked == "join" && hello_.kind == ClientKind::JOIN) {
                hello_ = {ClientKind::WATCH, hello_.code};
                reply.send.push_back(hello());
            }
            event.reason = m.reason;
            break;
        case ServerKind::PRESENCE:
            if (m.side != side_) opponentPresent_ = m.present;
            event = {Kind::PRESENCE};
            event.side = m.side;
            event.present = m.present;
            break;
        case ServerKind::OFFER:
            if (!m.offer) return reply;
            offer_ = m.status == protocol::OfferStatus::OPEN ? m.offer : std::nullopt;
            event = {Kind::OFFER};
            event.offer = *m.offer;
            event.status = m.status;
            break;
        case ServerKind::RESULT:
            if (!m.ending) return reply;
            ending_ = m.ending;
            offer_.reset();
            event = {Kind::RESULT};
            event.ending = *m.ending;
            break;
        case ServerKind::REMATCH:
            takeRematch(m, reply);
            return reply;
        case ServerKind::WATCHERS:
            table_.watchers = m.watchers;
            return reply;
        case ServerKind::LOBBY:
            return reply;  // the list is no game's
    }
    reply.events.push_back(std::move(event));
    return reply;
}

void RemoteGame::takeRematch(const ServerMessage& m, Reply& reply) {
    if (m.previous != code_ || !seated()) return;  // not this game's rematch
    const std::string previous = code_;
    *this = resuming(m.code, m.token);
    side_ = m.side;
    rematchOf_ = previous;  // the new game as it stands follows
    Event event{Kind::REMATCH};
    event.side = side_;
    reply.events.push_back(std::move(event));
}

bool RemoteGame::offeredByFriend(protocol::Offer kind) const {
    return offer_ && offer_->offer == kind && offer_->side != side_;
}

bool RemoteGame::myTurn() const {
    return seated() && started_ && !over() && !pending_ &&
           sideOfTurn(static_cast<int>(stored_.size()) + 1) == side_;
}

void RemoteGame::takeGame(const ServerMessage& m, Reply& reply) {
    started_ = m.started;
    claimAfter_ = m.claimAfter;
    table_ = {m.whiteName, m.blackName, m.clock, m.whiteMs, m.blackMs, m.running, m.watchers};
    offer_ = m.offer;
    if (side_) opponentPresent_ = side_ == Side::White ? m.blackPresent : m.whitePresent;
    // The server's turns read from the start, up to the first that does not read.
    std::vector<Turn> turns = rules::replay(m.turns).turns;

    // 1. What the match shows against what the server stored.
    std::vector<Turn> shown = stored_;
    if (pending_) shown.push_back(*pending_);
    if (turns == shown && pending_) {
        // Stored, though its notice was lost with a connection.
        pending_.reset();
        reply.events.push_back({Kind::ACKNOWLEDGED});
    } else if (pending_ && turns == stored_ && !m.ending) {
        // Never stored (the server went down first): sent again under the same number.
        reply.send.push_back(turnMessage(static_cast<int>(turns.size()) + 1, *pending_));
    } else if (turns != shown) {
        pending_.reset();
        Event reset{Kind::RESET};
        reset.turns = turns;
        reply.events.push_back(std::move(reset));
    }
    stored_ = std::move(turns);

    // 2. The presence, and the end if this end did not know it.
    Event presence{Kind::PRESENCE};
    presence.side = side_ ? std::optional(opponent(*side_)) : protocol::WATCHING;
    presence.present = opponentPresent_;
    if (side_) reply.events.push_back(presence);
    if (m.ending && ending_ != m.ending) {
        Event result{Kind::RESULT};
        result.ending = *m.ending;
        reply.events.push_back(result);
    }
    ending_ = m.ending;
}

void RemoteGame::takeTurn(const ServerMessage& m, Reply& reply) {
    const int next = static_cast<int>(stored_.size()) + 1;
    if (m.number < next) return;  // known already: a notice sent twice changes nothing
    const State position = storedPosition();
    const TurnReading reading = readTurn(m.turn, position);
    if (m.number > next || !reading.turn) {
        askForGame(reply);  // a turn was missed, or this end's game is not the server's
        return;
    }
    offer_.reset();  // a turn ends any offer, as the server ends it
    stored_.push_back(*reading.turn);
    table_.whiteMs = m.whiteMs;
    table_.blackMs = m.blackMs;
    table_.running = m.running;
    if (pending_ && *pending_ == *reading.turn) {
        pending_.reset();
        reply.events.push_back({Kind::ACKNOWLEDGED});
        return;
    }
    // The opponent's turn; or this seat's, played elsewhere, which the match cannot play for it.
    const bool opponents = position.getTurn() != side_;
    Event event{opponents && !pending_ ? Kind::PLAY : Kind::RESET};
    event.turn = *reading.turn;
    event.turns = stored_;
    pending_.reset();
    reply.events.push_back(std::move(event));
}

void RemoteGame::askForGame(Reply& reply) const {
    reply.send.push_back(hello());
}

std::string RemoteGame::turnMessage(int number, const Turn& turn) const {
    ClientMessage m;
    m.kind = ClientKind::TURN;
    m.code = code_;
    m.token = token_;
    m.number = number;
    m.turn = writeTurn(turn);
    return protocol::writeClient(m);
}

std::string RemoteGame::playLocal(const Turn& turn) {
    if (!seated() || !started_ || over() || pending_) return {};
    const State position = storedPosition();
    if (position.getTurn() != side_ || !rules::refusal(position, turn).empty()) return {};
    pending_ = turn;
    return turnMessage(static_cast<int>(stored_.size()) + 1, turn);
}

std::string RemoteGame::request(ClientKind kind, bool accept) const {
    const bool afterEnd = kind == ClientKind::REMATCH || kind == ClientKind::REMATCH_ANSWER;
    if (!seated() || over() != afterEnd) return {};
    ClientMessage m;
    m.kind = kind;
    m.code = code_;
    m.token = token_;
    m.accept = accept;
    return protocol::writeClient(m);
}

}  // namespace Tolvane
