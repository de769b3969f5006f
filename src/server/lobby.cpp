#include "server/lobby.h"

#include <utility>

#include "rules/global.h"
#include "rules/words.h"
#include "server/seat_hash.h"

namespace Tolvane {

using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

namespace {

Delivery to(ConnectionId connection, const ServerMessage& m) {
    return {connection, protocol::writeServer(m)};
}

Delivery refusal(ConnectionId connection, std::string reason, std::string_view asked = {},
                 std::string_view code = {}) {
    ServerMessage m;
    m.kind = ServerKind::REFUSED;
    m.reason = std::move(reason);
    m.asked = asked;
    m.code = code;
    return to(connection, m);
}

ServerMessage seatMessage(ServerKind kind, const std::string& code, Side side, std::string token) {
    ServerMessage m;
    m.kind = kind;
    m.code = code;
    m.side = side;
    m.token = std::move(token);
    return m;
}

}  // namespace

void Lobby::load(Seconds now) {
    store_.expireUnjoined(now - UNJOINED_LIFETIME);
    for (GameRecord& record : store_.loadAll()) {
        addTable(std::move(record), now);
    }
}

Lobby::Table& Lobby::addTable(GameRecord record, Seconds now) {
    const std::string code = record.code;
    return games_.emplace(code, Table{Referee(std::move(record), store_, now, claimAfter_), {}, {}})
        .first->second;
}

bool Lobby::addGame(GameRecord& record) {
    // A code in use is drawn again; with 22^6 codes a few draws always find a free one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string code = random_.gameCode();
        if (games_.contains(code)) continue;
        record.code = code;
        if (store_.addGame(record)) return true;
    }
    record.code.clear();
    return false;
}

void Lobby::expire(Seconds now) {
    const Seconds before = now - UNJOINED_LIFETIME;
    store_.expireUnjoined(before);
    std::erase_if(games_, [&](const auto& entry) {
        const Referee& referee = entry.second.referee;
        if (referee.started() || referee.record().created >= before) return false;
        for (ConnectionId follower : entry.second.followers)
            following_[follower].erase(entry.first);
        return true;
    });
}

void Lobby::tellAll(const Table& table, const std::vector<ServerMessage>& notices,
                    std::vector<Delivery>& out) {
    for (const ServerMessage& notice : notices) {
        const std::string text = protocol::writeServer(notice);
        for (ConnectionId follower : table.followers)
            out.push_back({follower, text});
    }
}

std::vector<Delivery> Lobby::receive(ConnectionId from, std::string_view text, Seconds now) {
    const protocol::ClientReading reading = protocol::readClient(text);
    if (!reading.message) return {refusal(from, reading.error)};
    const ClientMessage& m = *reading.message;
    if (m.kind == ClientKind::CREATE) return create(from, m, now);
    const auto it = games_.find(m.code);
    if (it == games_.end())
        return {refusal(from, "no game has the code " + m.code, kindName(m.kind), m.code)};
    Table& table = it->second;
    switch (m.kind) {
        case ClientKind::JOIN:
            return join(from, table, now);
        case ClientKind::WATCH: {
            std::vector<Delivery> out = sit(from, table, protocol::WATCHING, now);
            out.push_back(to(from, table.referee.snapshot()));
            return out;
        }
        case ClientKind::RESUME:
            return resume(from, table, m.token, now);
        default:
            break;
    }
    return act(from, table, m, now);
}

std::vector<Delivery> Lobby::create(ConnectionId from, const ClientMessage& m, Seconds now) {
    Side side = m.side == protocol::SideChoice::WHITE ? Side::White : Side::Black;
    if (m.side == protocol::SideChoice::EITHER) {
        std::uint8_t coin = 0;
        random_.fill({&coin, 1});
        side = coin & 1 ? Side::White : Side::Black;
    }
    const std::string token = random_.seatToken();
    GameRecord record;
    record.created = now;
    (side == Side::White ? record.whiteHash : record.blackHash) = seatHash(token);
    if (!addGame(record))
        return {refusal(from, ruleText("the server could not store the game"), "create")};
    const std::string code = record.code;
    Table& table = addTable(std::move(record), now);
    std::vector<Delivery> out{to(from, seatMessage(ServerKind::CREATED, code, side, token))};
    for (Delivery& d : sit(from, table, side, now))
        out.push_back(std::move(d));
    out.push_back(to(from, table.referee.snapshot()));
    return out;
}

std::vector<Delivery> Lobby::join(ConnectionId from, Table& table, Seconds now) {
    const protocol::Seat side = table.referee.freeSide();
    const std::string token = random_.seatToken();
    const Outcome outcome = table.referee.join(token);
    if (!outcome.refusal.empty())
        return {refusal(from, outcome.refusal, "join", table.referee.code())};
    std::vector<Delivery> out{
        to(from, seatMessage(ServerKind::JOINED, table.referee.code(), *side, token))};
    // Present before the game is told, so that everyone sees the new player there: the game
    // as it stands once seated, not the join's own picture of it from before.
    for (Delivery& d : sit(from, table, side, now))
        out.push_back(std::move(d));
    tellAll(table, {table.referee.snapshot()}, out);
    return out;
}

std::vector<Delivery> Lobby::resume(ConnectionId from, Table& table, const std::string& token,
                                    Seconds now) {
    const protocol::Seat side = table.referee.seatOf(token);
    if (!side)
        return {refusal(from, ruleText("the token holds no seat in this game"), "resume",
                        table.referee.code())};
    std::vector<Delivery> out{
        to(from, seatMessage(ServerKind::JOINED, table.referee.code(), *side, token))};
    for (Delivery& d : sit(from, table, side, now))
        out.push_back(std::move(d));
    out.push_back(to(from, table.referee.snapshot()));
    return out;
}

std::vector<Delivery> Lobby::act(ConnectionId from, Table& table, const ClientMessage& m,
                                 Seconds now) {
    Referee& referee = table.referee;
    Outcome outcome;
    switch (m.kind) {
        case ClientKind::TURN:
            outcome = referee.turn(m.token, m.number, m.turn);
            break;
        case ClientKind::RESIGN:
            outcome = referee.resign(m.token);
            break;
        case ClientKind::TAKE_BACK:
            outcome = referee.askTakeBack(m.token);
            break;
        case ClientKind::TAKE_BACK_ANSWER:
            outcome = referee.answerTakeBack(m.token, m.accept);
            break;
        case ClientKind::DRAW:
            outcome = referee.offerDraw(m.token);
            break;
        case ClientKind::DRAW_ANSWER:
            outcome = referee.answerDraw(m.token, m.accept);
            break;
        case ClientKind::CLAIM:
            outcome = referee.claim(m.token, now);
            break;
        case ClientKind::REMATCH:
            // Offers that cross agree: the friend's was open, this one accepts it.
            if (referee.rematchRefusal(m.token).empty()) return rematch(from, table, m, now);
            outcome = referee.offerRematch(m.token);
            break;
        case ClientKind::REMATCH_ANSWER:
            if (m.accept) return rematch(from, table, m, now);
            outcome = referee.answerRematch(m.token, false);
            break;
        default:
            break;
    }
    // A refusal goes to the asker alone.
    if (!outcome.refusal.empty()) return {refusal(from, outcome.refusal, kindName(m.kind), m.code)};
    std::vector<Delivery> out;
    tellAll(table, outcome.notices, out);
    return out;
}

std::vector<Delivery> Lobby::sit(ConnectionId from, Table& table, protocol::Seat seat,
                                 Seconds now) {
    table.followers.insert(from);
    following_[from].insert(table.referee.code());
    std::vector<Delivery> out;
    if (seat == protocol::WATCHING) return out;
    table.seated[indexOf(*seat)].insert(from);
    tellAll(table, table.referee.presence(*seat, true, now).notices, out);
    return out;
}

std::vector<Delivery> Lobby::leave(ConnectionId from, Seconds now) {
    std::vector<Delivery> out;
    const auto node = following_.extract(from);
    if (node.empty()) return out;
    for (const std::string& code : node.mapped()) {
        const auto it = games_.find(code);
        if (it == games_.end()) continue;
        Table& table = it->second;
        table.followers.erase(from);
        for (const Side side : {Side::White, Side::Black})
            if (std::set<ConnectionId>& seated = table.seated[indexOf(side)];
                seated.erase(from) > 0 && seated.empty())
                tellAll(table, table.referee.presence(side, false, now).notices, out);
    }
    return out;
}

std::vector<Delivery> Lobby::rematch(ConnectionId from, Table& table, const ClientMessage& m,
                                     Seconds now) {
    Referee& finished = table.referee;
    const std::string previous = finished.code();
    if (std::string why = finished.rematchRefusal(m.token); !why.empty())
        return {refusal(from, std::move(why), kindName(m.kind), previous)};
    // By the side each seat takes in the new game: White's token goes to the old Black.
    const std::array<std::string, 2> tokens{random_.seatToken(), random_.seatToken()};
    GameRecord record;
    record.created = now;
    record.whiteHash = seatHash(tokens[indexOf(Side::White)]);
    record.blackHash = seatHash(tokens[indexOf(Side::Black)]);
    if (!addGame(record))
        return {refusal(from, ruleText("the server could not store the game"), kindName(m.kind),
                        previous)};
    const std::string code = record.code;
    std::vector<Delivery> out;
    tellAll(table, finished.answerRematch(m.token, true, code).notices, out);

    Table& next = addTable(std::move(record), now);
    std::vector<ConnectionId> moved;
    for (const Side side : {Side::White, Side::Black}) {
        const Side swapped = opponent(side);
        const std::set<ConnectionId> seated = std::exchange(table.seated[indexOf(side)], {});
        for (ConnectionId connection : seated) {
            table.followers.erase(connection);
            following_[connection].erase(previous);
            ServerMessage seat =
                seatMessage(ServerKind::REMATCH, code, swapped, tokens[indexOf(swapped)]);
            seat.previous = previous;
            out.push_back(to(connection, seat));
            for (Delivery& d : sit(connection, next, swapped, now))
                out.push_back(std::move(d));
            moved.push_back(connection);
        }
    }
    // Whoever still watches the finished game sees its players leave it.
    for (const Side side : {Side::White, Side::Black})
        tellAll(table, finished.presence(side, false, now).notices, out);
    const std::string snapshot = protocol::writeServer(next.referee.snapshot());
    for (ConnectionId connection : moved)
        out.push_back({connection, snapshot});
    return out;
}

}  // namespace Tolvane
