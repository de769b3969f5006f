/*
 * Turns what clients ask, what other servers tell and the passing of time into store writes,
 * referee calls and a list of deliveries that the caller sends. A request goes through receive to
 * handle, which finds the game's table, lets its due deadlines act, runs the request and enters
 * the table's new deadline. games_ owns the tables; the other maps find games by connection,
 * deadline, age or server, and forget takes a game out of them all. Where changes are stored here,
 * the store is written before memory, so a failed write leaves the table as it was. A changed
 * lobby list goes to the listeners at the end of receive, tick, refresh and leave.
 */
#include "server/lobby.h"

#include <algorithm>
#include <utility>

#include "protocol/refusals.h"
#include "rules/global.h"
#include "rules/words.h"
#include "server/player_name.h"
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

// `asked` names the kind of request refused. It stays empty for text that could not be read, as no
// kind is known then.
Delivery refusal(ConnectionId connection, std::string reason, std::string_view asked = {},
                 std::string_view code = {}) {
    ServerMessage m;
    m.kind = ServerKind::REFUSED;
    m.reason = std::move(reason);
    m.asked = asked;
    m.code = code;
    return to(connection, m);
}

// Why the request's name, when it has one, may not be shown.
std::string nameRefusalOf(const ClientMessage& m) {
    return m.name ? nameRefusal(*m.name) : std::string();
}

// Carries the token itself, which the client needs for its later requests; the game's record holds
// just the hash of it.
ServerMessage seatMessage(ServerKind kind, const std::string& code, Side side, std::string token) {
    ServerMessage m;
    m.kind = kind;
    m.code = code;
    m.side = side;
    m.token = std::move(token);
    return m;
}

}  // namespace

void Lobby::load(Instant now) {
    // Expired before loading, so that no table is made for a game that is about to be dropped.
    store_.expireUnjoined(secondsOf(now) - UNJOINED_LIFETIME);
    for (GameRecord& record : store_.loadAll()) {
        takeIn(std::move(record), now);
    }
    // Servers already running may hold seats of these games.
    store_.tellPresence("*", std::nullopt, false);
}

// The code must not be held already: emplace would then keep the old table and the given record
// would be lost.
Lobby::Table& Lobby::addTable(GameRecord record, Instant now) {
    // Copied first, because the record is moved away while the table is built.
    const std::string code = record.code;
    Table& table =
        games_
            .emplace(code,
                     Table{Referee(std::move(record), store_, now, claimAfter_), {}, {}, {}, {}})
            .first->second;
    // Enters the new table's first deadline, without which tick would not come to it.
    reindex(table);
    return table;
}

// Makes a table for a game read from the store and lists it again when it was sought, has a free
// seat and has not ended.
Lobby::Table& Lobby::takeIn(GameRecord record, Instant now) {
    const std::string code = record.code;
    const std::optional<protocol::SideChoice> sought = record.sought;
    const bool open = sought && !record.joined() && !record.ending;
    // Its age counts from its creation, not from this load, so a restart does not lengthen its
    // time in the lobby. The seat is entered without a connection, so no one's leaving withdraws
    // it.
    const Instant since = instantOf(record.created);
    Table& table = addTable(std::move(record), now);
    if (open) addOpen(code, OpenSeat{std::nullopt, since, *sought});
    return table;
}

// Brings deadlines_ in line with the referee. table.due remembers the key under which the table is
// entered, since the referee by now gives the new deadline and the old entry could not be found by
// it. Has to run after whatever may move the deadline.
void Lobby::reindex(Table& table) {
    const std::optional<Instant> due = table.referee.deadline();
    if (due == table.due) return;
    if (table.due) deadlines_.erase({*table.due, table.referee.code()});
    table.due = due;
    if (due) deadlines_.emplace(*due, table.referee.code());
}

// Enters an open game by code, by age and, when a connection here made it, by that connection. A
// code already listed keeps its first entry.
void Lobby::addOpen(const std::string& code, OpenSeat seat) {
    if (open_.contains(code)) return;
    openSince_.emplace(seat.since, code);
    if (seat.by) openBy_.emplace(*seat.by, code);
    open_.emplace(code, seat);
}

// Harmless for a game that is not listed, so join and reload call it without asking. The entry in
// open_ goes last, as it holds the keys of the other two.
void Lobby::removeOpen(const std::string& code) {
    const auto it = open_.find(code);
    if (it == open_.end()) return;
    openSince_.erase({it->second.since, code});
    if (it->second.by) openBy_.erase(*it->second.by);
    open_.erase(it);
}

// On success the record carries the code it was stored under, on failure an empty one. The store
// answers false both for a code that is taken and for a write that failed, so either uses up one
// of the eight attempts.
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
        // A game created exactly at `before` stays, as it does in the store.
        if (referee.started() || referee.record().created >= before) return false;
        for (ConnectionId follower : entry.second.followers)
            following_[follower].erase(entry.first);
        return true;
    });
}

void Lobby::tellAll(const Table& table, const std::vector<ServerMessage>& notices,
                    std::vector<Delivery>& out) const {
    // Each notice is a copy, so that the watcher count can be filled in for this table. It is
    // written out once and the same text goes to each follower.
    for (ServerMessage notice : notices) {
        if (notice.kind == ServerKind::GAME) notice.watchers = watcherCount(table);
        const std::string text = protocol::writeServer(notice);
        for (ConnectionId follower : table.followers)
            out.push_back({follower, text});
    }
}

std::vector<Delivery> Lobby::receive(ConnectionId from, std::string_view text, Instant now) {
    const protocol::ClientReading reading = protocol::readClient(text);
    // Text that cannot be read changes nothing, so the list need not be looked at either.
    if (!reading.message) return {refusal(from, reading.error)};
    std::vector<Delivery> out = handle(from, *reading.message, now);
    // Compared after the whole request, so that a request which changes the list in several steps
    // sends it once. Without listeners the list is not even built.
    if (!listeners_.empty()) tellList(out);
    return out;
}

std::vector<Delivery> Lobby::handle(ConnectionId from, const ClientMessage& m, Instant now) {
    // These four name no game that exists yet, so they are served before the code is looked up.
    switch (m.kind) {
        case ClientKind::CREATE:
            return create(from, m, now);
        case ClientKind::SEEK:
            return seek(from, m, now);
        case ClientKind::LOBBY:
            return list(from, now);
        case ClientKind::PAIR:
            return pair(from, m, now);
        default:
            break;
    }
    const auto it = find(m.code, now);
    if (it == games_.end())
        return {refusal(from, protocol::refusals::english(protocol::refusals::NO_SUCH_GAME, m.code),
                        kindName(m.kind), m.code)};
    Table& table = it->second;
    std::vector<Delivery> out;
    // Deadlines already past act before the request. A turn that arrives 5 ms after its side's
    // time ran out thus meets the game as it stands at `now`, whether or not tick has run in
    // between.
    advance(table, now, out);
    std::vector<Delivery> caused;
    switch (m.kind) {
        case ClientKind::JOIN:
            caused = join(from, table, m, now);
            break;
        case ClientKind::WATCH:
            caused = watch(from, table, now);
            break;
        case ClientKind::RESUME:
            caused = resume(from, table, m.token, now);
            break;
        case ClientKind::WITHDRAW:
            // A withdrawal destroys the table, so the reference `table` must not be used after
            // this switch; the game is looked up again below.
            caused = withdraw(from, m);
            break;
        default:
            caused = act(from, table, m, now);
            break;
    }
    // Appended after what the passing of time brought about, so that followers hear of events in
    // the order they happened.
    std::move(caused.begin(), caused.end(), std::back_inserter(out));
    // The request may have started, played or ended the game, or dropped it.
    if (const auto still = games_.find(m.code); still != games_.end()) reindex(still->second);
    return out;
}

// Leaves deadlines_ as it is: the callers reindex the table afterwards, once the rest of their
// change is made.
void Lobby::advance(Table& table, Instant now, std::vector<Delivery>& out) {
    tellAll(table, table.referee.advance(now).notices, out);
}

std::vector<Delivery> Lobby::tick(Instant now) {
    std::vector<Delivery> out;
    // Codes are collected before anything acts on them, because reindex and forget erase from the
    // very sets walked here. A deadline equal to `now` counts as reached.
    std::vector<std::string> due;
    for (auto it = deadlines_.begin(); it != deadlines_.end() && it->first <= now; ++it)
        due.push_back(it->second);
    for (const std::string& code : due) {
        Table& table = games_.at(code);
        advance(table, now, out);
        reindex(table);
    }
    std::vector<std::string> expired;
    for (auto it = openSince_.begin(); it != openSince_.end() && now >= it->first + OPEN_LIFETIME;
         ++it)
        expired.push_back(it->second);
    // When the drop fails and the game is still stored, it stays listed and the next tick tries
    // again.
    for (const std::string& code : expired)
        // Every server that lists the game drops it: once another has, it is gone here too.
        if (!dropOpen(code, out) && !store_.load(code)) forget(code, out);
    if (!listeners_.empty()) tellList(out);
    return out;
}

// Both sets are sorted by time, and open games share one lifetime, so the first entry of each is
// the earliest and no other needs a look.
std::optional<Instant> Lobby::nextDeadline() const {
    std::optional<Instant> next;
    if (!deadlines_.empty()) next = deadlines_.begin()->first;
    if (!openSince_.empty()) {
        const Instant old = openSince_.begin()->first + OPEN_LIFETIME;
        if (!next || old < *next) next = old;
    }
    return next;
}

// A game made this way is not listed in the lobby, so the code that open hands back is not needed;
// the creator gets it in the CREATED message.
std::vector<Delivery> Lobby::create(ConnectionId from, const ClientMessage& m, Instant now) {
    std::string code;
    return open(from, m, now, false, code);
}

std::vector<Delivery> Lobby::open(ConnectionId from, const ClientMessage& m, Instant now,
                                  bool sought, std::string& code) {
    const std::string_view asked = kindName(m.kind);
    if (std::string why = nameRefusalOf(m); !why.empty()) return {refusal(from, why, asked)};
    Side side = m.side == protocol::SideChoice::WHITE ? Side::White : Side::Black;
    if (m.side == protocol::SideChoice::EITHER) {
        // One random byte decides, by its lowest bit: odd seats the creator as White, even as
        // Black.
        std::uint8_t coin = 0;
        random_.fill({&coin, 1});
        side = coin & 1 ? Side::White : Side::Black;
    }
    const std::string token = random_.seatToken();
    GameRecord record;
    record.created = secondsOf(now);
    (side == Side::White ? record.whiteHash : record.blackHash) = seatHash(token);
    (side == Side::White ? record.whiteName : record.blackName) = m.name.value_or("");
    record.clock = m.clock;
    // Keeps the choice as asked, EITHER included, and not the side drawn, so the list does not
    // give the draw away.
    if (sought) record.sought = m.side;
    if (!addGame(record))
        return {refusal(from, ruleText("the server could not store the game"), asked)};
    // Set after the store took the game, and not on a refusal: seek tells the two apart by whether
    // `code` is empty.
    code = record.code;
    Table& table = addTable(std::move(record), now);
    // The seat comes first, so that the client knows its code and token before the presence
    // notices and the picture of the game arrive.
    std::vector<Delivery> out{to(from, seatMessage(ServerKind::CREATED, code, side, token))};
    for (Delivery& d : sit(from, table, side, now))
        out.push_back(std::move(d));
    out.push_back(to(from, snapshotOf(table)));
    return out;
}

std::vector<Delivery> Lobby::seek(ConnectionId from, const ClientMessage& m, Instant now) {
    // One open game for each connection: openBy_ has room for one code, and the refusal names the
    // game that stands in the way.
    if (const auto it = openBy_.find(from); it != openBy_.end())
        return {refusal(
            from, protocol::refusals::english(protocol::refusals::OPEN_GAME_ALREADY, it->second),
            "seek", it->second)};
    std::string code;
    std::vector<Delivery> out = open(from, m, now, true, code);
    if (code.empty()) return out;
    // Entered under the connection, so that leave can withdraw the game when its maker goes.
    addOpen(code, OpenSeat{from, now, m.side});
    return out;
}

std::vector<Delivery> Lobby::withdraw(ConnectionId from, const ClientMessage& m) {
    const auto it = open_.find(m.code);
    if (it == open_.end())
        return {refusal(from, ruleText("the game is not open in the lobby"), "withdraw", m.code)};
    // The token decides and not the connection, so a creator who came back on a new connection may
    // still withdraw the game.
    if (!games_.at(m.code).referee.seatOf(m.token))
        return {
            refusal(from, ruleText("the token holds no seat in this game"), "withdraw", m.code)};
    std::vector<Delivery> out;
    if (!dropOpen(m.code, out))
        return {refusal(from, ruleText("the server could not store it; try again"), "withdraw",
                        m.code)};
    return out;
}

bool Lobby::dropOpen(const std::string& code, std::vector<Delivery>& out) {
    // When the store refuses, the table, its followers and its place in the list all stay as they
    // were.
    if (!store_.dropGame(code)) return false;
    forget(code, out);
    return true;
}

// Takes the game out of memory alone; the store must have dropped it already, here or on another
// server. A code not held is passed over.
void Lobby::forget(const std::string& code, std::vector<Delivery>& out) {
    // Extracted rather than erased: the game is gone from games_ at once, while the node keeps the
    // table alive for telling its followers and clearing the other maps.
    const auto node = games_.extract(code);
    if (node.empty()) return;
    ServerMessage over;
    over.kind = ServerKind::RESULT;
    over.code = code;
    over.ending = protocol::Ending{std::nullopt, protocol::EndReason::ABORTED};
    tellAll(node.mapped(), {over}, out);
    for (ConnectionId follower : node.mapped().followers)
        following_[follower].erase(code);
    if (node.mapped().due) deadlines_.erase({*node.mapped().due, code});
    for (const auto& [server, sides] : node.mapped().elsewhere)
        heldElsewhere_[server].erase(code);
    removeOpen(code);
}

// Looks in memory first and then in the store, so that a game made on another server can be joined
// here. An empty code does not reach the store. Gives games_.end() when neither has the game.
std::map<std::string, Lobby::Table, std::less<>>::iterator Lobby::find(const std::string& code,
                                                                       Instant now) {
    const auto it = games_.find(code);
    if (it != games_.end() || code.empty()) return it;
    std::optional<GameRecord> stored = store_.load(code);
    if (!stored) return games_.end();
    takeIn(std::move(*stored), now);
    // The other servers may hold this game's seats; their answers arrive later through refresh.
    store_.tellPresence(code, std::nullopt, false);
    return games_.find(code);
}

std::vector<Delivery> Lobby::refresh(const std::vector<std::string>& codes,
                                     const std::vector<PresenceNews>& presence, Instant now) {
    std::vector<Delivery> out;
    // The store may name a code more than once; the set reloads each one once. Games come before
    // presence, so that news of a game first taken in here finds its table.
    for (const std::string& code : std::set<std::string>(codes.begin(), codes.end()))
        reload(code, now, out);
    for (const PresenceNews& news : presence)
        hear(news, now, out);
    if (!listeners_.empty()) tellList(out);
    return out;
}

void Lobby::hear(const PresenceNews& news, Instant now, std::vector<Delivery>& out) {
    // News without a side is a question, answered with the seats held here: for one game, or for
    // all of them when the code is "*".
    if (!news.side) {
        if (news.code != "*") {
            if (const auto it = games_.find(news.code); it != games_.end()) tellSeats(it->second);
            return;
        }
        for (const auto& [code, table] : games_)
            tellSeats(table);
        return;
    }
    // A game not held here is asked about when it is taken in.
    const auto it = games_.find(news.code);
    if (it == games_.end()) return;
    it->second.elsewhere[news.server][indexOf(*news.side)] = news.present;
    // Entered also when the holder left: it records which tables have an entry for that server, so
    // that keepServers finds them, not who is present.
    heldElsewhere_[news.server].insert(news.code);
    seatPresence(it->second, *news.side, now, out);
}

// Empty seats are not mentioned: a server that hears nothing of a seat takes it as not held here.
void Lobby::tellSeats(const Table& table) {
    for (const Side side : {Side::White, Side::Black})
        if (!table.seated[indexOf(side)].empty())
            store_.tellPresence(table.referee.code(), side, true);
}

// A side is present while any connection here or any other server holds it. With White on one
// connection here and one on server 2, closing the first leaves White present, because server 2's
// entry still says so.
void Lobby::seatPresence(Table& table, Side side, Instant now, std::vector<Delivery>& out) {
    bool present = !table.seated[indexOf(side)].empty();
    for (const auto& [server, sides] : table.elsewhere)
        present = present || sides[indexOf(side)];
    tellAll(table, table.referee.presence(side, present, secondsOf(now)).notices, out);
}

// A server that no longer shares the store cannot tell that its seat holders left, so what it said
// of them is taken back for it.
std::vector<Delivery> Lobby::keepServers(const std::set<int>& live, Instant now) {
    std::vector<Delivery> out;
    for (auto server = heldElsewhere_.begin(); server != heldElsewhere_.end();) {
        if (live.contains(server->first)) {
            ++server;
            continue;
        }
        for (const std::string& code : server->second) {
            const auto it = games_.find(code);
            if (it == games_.end()) continue;
            // Erased before the presence is worked out again, or the lost server would still
            // count.
            it->second.elsewhere.erase(server->first);
            for (const Side side : {Side::White, Side::Black})
                seatPresence(it->second, side, now, out);
        }
        server = heldElsewhere_.erase(server);
    }
    return out;
}

// Brings one game in line with the store: taken in when it is new here, forgotten when it is no
// longer stored, otherwise handed to the referee, whose notices go to the followers. A code known
// to neither is ignored.
void Lobby::reload(const std::string& code, Instant now, std::vector<Delivery>& out) {
    const auto it = games_.find(code);
    std::optional<GameRecord> stored = store_.load(code);
    if (it == games_.end()) {
        if (!stored) return;
        takeIn(std::move(*stored), now);
        store_.tellPresence(code, std::nullopt, false);
        return;
    }
    if (!stored) return forget(code, out);
    Table& table = it->second;
    tellAll(table, table.referee.reload(std::move(*stored), now).notices, out);
    // Joined on another server, it is open no longer.
    if (table.referee.started()) removeOpen(code);
    // The stored state may bring a deadline that has already passed; it acts now and does not wait
    // for the next tick.
    advance(table, now, out);
    reindex(table);
}

std::vector<Delivery> Lobby::list(ConnectionId from, Instant now) {
    // The first request makes the connection a listener, which it stays until it leaves. Later
    // ones find the budget already there, so asking again does not refill it.
    ListBudget& budget = listeners_.try_emplace(from, ListBudget{now}).first->second;
    // A clock set back gives no allowance and takes none.
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - budget.last).count());
    // Never moves back. With the last request at 100 s and the clock set back to 90 s, `last`
    // stays 100, so those ten seconds are not credited a second time.
    budget.last = std::max(budget.last, now);
    budget.allowance = std::min(LIST_BURST, budget.allowance + elapsed * LISTS_PER_SECOND);
    // A refused request costs nothing and keeps what was earned: 0.4 left and 0.5 earned make 0.9,
    // which is refused, but a little later the sum reaches 1.
    if (budget.allowance < 1)
        return {refusal(from, ruleText("the list is sent again as it changes; ask less often"),
                        "lobby")};
    budget.allowance -= 1;
    // Everyone else sees the list as it is now before the asker does, who gets it once.
    std::vector<Delivery> out;
    // Also brings listed_ up to date, which the next line sends; it may be old when nobody has
    // been listening.
    tellList(out, from);
    out.push_back(to(from, listed_));
    return out;
}

std::vector<Delivery> Lobby::pair(ConnectionId from, const ClientMessage& m, Instant now) {
    if (std::string why = nameRefusalOf(m); !why.empty()) return {refusal(from, why, "pair")};
    for (const Waiting& w : waiting_)
        if (w.from == from) return {refusal(from, ruleText("you wait for a game already"), "pair")};
    // The list is in order of arrival, so the first match is the one who has waited longest for
    // this clock. Those who want another clock are passed over.
    const auto partner = std::find_if(waiting_.begin(), waiting_.end(),
                                      [&](const Waiting& w) { return w.clock == m.clock; });
    if (partner == waiting_.end()) {
        waiting_.push_back({from, *m.name, m.clock});
        return {};
    }
    // Copied, because erasing the entry ends the life of what `partner` points to.
    const Waiting first = *partner;
    waiting_.erase(partner);
    // One coin orders both arrays below, so that each name stays with its connection.
    std::uint8_t coin = 0;
    random_.fill({&coin, 1});
    // By side: who sits there, with which token and name.
    const std::array<ConnectionId, 2> players =
        coin & 1 ? std::array{first.from, from} : std::array{from, first.from};
    const std::array<std::string, 2> names =
        coin & 1 ? std::array{first.name, *m.name} : std::array{*m.name, first.name};
    const std::array<std::string, 2> tokens{random_.seatToken(), random_.seatToken()};
    GameRecord record;
    record.created = secondsOf(now);
    record.whiteHash = seatHash(tokens[indexOf(Side::White)]);
    record.blackHash = seatHash(tokens[indexOf(Side::Black)]);
    record.whiteName = names[indexOf(Side::White)];
    record.blackName = names[indexOf(Side::Black)];
    record.clock = m.clock;
    if (!addGame(record)) {
        // Back at the front, so that a failed write costs the one who waited no place. The asker
        // is refused and does not wait.
        waiting_.insert(waiting_.begin(), first);
        return {refusal(from, ruleText("the server could not store the game"), "pair")};
    }
    const std::string code = record.code;
    Table& table = addTable(std::move(record), now);
    std::vector<Delivery> out;
    for (const Side side : {Side::White, Side::Black}) {
        const ConnectionId player = players[indexOf(side)];
        // The one who waited made the game, as a creator; the other took the second seat.
        const ServerKind kind = player == first.from ? ServerKind::CREATED : ServerKind::JOINED;
        out.push_back(to(player, seatMessage(kind, code, side, tokens[indexOf(side)])));
        for (Delivery& d : sit(player, table, side, now))
            out.push_back(std::move(d));
    }
    // One picture once both have sat down, so that each player sees the other there.
    tellAll(table, {table.referee.snapshot()}, out);
    return out;
}

std::vector<Delivery> Lobby::watch(ConnectionId from, Table& table, Instant now) {
    // Counted before sitting down, so that tellWatchers can see a change. A connection that
    // already holds a seat here is no watcher, and its asking to watch changes no count.
    const int before = watcherCount(table);
    std::vector<Delivery> out = sit(from, table, protocol::WATCHING, now);
    out.push_back(to(from, snapshotOf(table)));
    tellWatchers(table, before, out);
    return out;
}

std::vector<Delivery> Lobby::join(ConnectionId from, Table& table, const ClientMessage& m,
                                  Instant now) {
    if (std::string why = nameRefusalOf(m); !why.empty())
        return {refusal(from, why, "join", table.referee.code())};
    // Read before the join, which takes the free seat. It is dereferenced after the join succeeded
    // and not before, as a full game has no free side.
    const protocol::Seat side = table.referee.freeSide();
    const std::string token = random_.seatToken();
    const Outcome outcome = table.referee.join(token, m.name.value_or(""));
    if (!outcome.refusal.empty())
        return {refusal(from, outcome.refusal, "join", table.referee.code())};
    // The second seat is taken, so the game leaves the lobby list. For a game that was not listed
    // this does nothing.
    removeOpen(table.referee.code());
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
                                    Instant now) {
    // The token alone finds the side. Several connections may hold one seat, so a player can come
    // back before the old connection is seen to close.
    const protocol::Seat side = table.referee.seatOf(token);
    if (!side)
        return {refusal(from, ruleText("the token holds no seat in this game"), "resume",
                        table.referee.code())};
    std::vector<Delivery> out{
        to(from, seatMessage(ServerKind::JOINED, table.referee.code(), *side, token))};
    for (Delivery& d : sit(from, table, side, now))
        out.push_back(std::move(d));
    out.push_back(to(from, snapshotOf(table)));
    return out;
}

std::vector<Delivery> Lobby::act(ConnectionId from, Table& table, const ClientMessage& m,
                                 Instant now) {
    Referee& referee = table.referee;
    // Stays empty for a kind not handled below, so that such a request sends nothing.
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
            outcome = referee.claim(m.token, secondsOf(now));
            break;
        case ClientKind::REMATCH:
            // Offers that cross agree: the friend's was open, this one accepts it.
            if (referee.rematchRefusal(m.token).empty()) return rematch(from, table, m, now);
            outcome = referee.offerRematch(m.token);
            break;
        case ClientKind::REMATCH_ANSWER:
            // A yes needs a new game with its own tokens and seats, which is made by rematch; a no
            // merely closes the offer.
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
                                 Instant now) {
    // The two are kept as mirrors: followers to send a game's notices, following_ to find a
    // connection's games when it leaves.
    table.followers.insert(from);
    following_[from].insert(table.referee.code());
    std::vector<Delivery> out;
    if (seat == protocol::WATCHING) return out;
    std::set<ConnectionId>& seated = table.seated[indexOf(*seat)];
    // Asked before the insertion, so that the other servers are told when the first connection
    // takes the seat and not again for a second one.
    if (seated.empty()) store_.tellPresence(table.referee.code(), *seat, true);
    seated.insert(from);
    seatPresence(table, *seat, now, out);
    return out;
}

std::vector<Delivery> Lobby::leave(ConnectionId from, Instant now) {
    std::vector<Delivery> out;
    listeners_.erase(from);
    std::erase_if(waiting_, [from](const Waiting& w) { return w.from == from; });
    // An open game goes with the connection that sought it. Its code is copied, because dropOpen
    // erases the entry that holds it; after a refusal the entry is still there and is erased here.
    if (const auto it = openBy_.find(from); it != openBy_.end()) {
        // Should the store refuse, the game stays until it is too old.
        if (!dropOpen(std::string(it->second), out)) openBy_.erase(it);
    }
    // Taken out after the open game is dropped: forget looks up each follower in following_ and
    // would otherwise make a new entry for the connection that is leaving.
    const auto node = following_.extract(from);
    for (const std::string& code : node.empty() ? std::set<std::string>{} : node.mapped()) {
        const auto it = games_.find(code);
        if (it == games_.end()) continue;
        Table& table = it->second;
        const int before = watcherCount(table);
        // Removed before the presence is told, so that no notice is sent to a connection that is
        // gone.
        table.followers.erase(from);
        for (const Side side : {Side::White, Side::Black})
            if (std::set<ConnectionId>& seated = table.seated[indexOf(side)];
                seated.erase(from) > 0 && seated.empty()) {
                store_.tellPresence(code, side, false);
                seatPresence(table, side, now, out);
            }
        // A leaving watcher lowers the count and the rest are told. A leaving player was not in
        // it, so nothing is sent.
        tellWatchers(table, before, out);
    }
    if (!listeners_.empty()) tellList(out);
    return out;
}

// Followers who hold no seat here. With five followers, White on two connections and Black on one,
// two are watchers.
int Lobby::watcherCount(const Table& table) {
    int watchers = 0;
    for (ConnectionId follower : table.followers)
        if (!table.seated[0].contains(follower) && !table.seated[1].contains(follower)) ++watchers;
    return watchers;
}

void Lobby::tellWatchers(const Table& table, int before, std::vector<Delivery>& out) const {
    if (watcherCount(table) == before) return;
    ServerMessage m;
    m.kind = ServerKind::WATCHERS;
    m.code = table.referee.code();
    m.watchers = watcherCount(table);
    tellAll(table, {m}, out);
}

ServerMessage Lobby::snapshotOf(const Table& table) const {
    ServerMessage m = table.referee.snapshot();
    m.watchers = watcherCount(table);
    return m;
}

ServerMessage Lobby::listing() const {
    ServerMessage m;
    m.kind = ServerKind::LOBBY;
    // Walks the open games from the oldest, so when there are more than MOST_LISTED the ones that
    // have waited longest are shown.
    for (const auto& [since, code] : openSince_) {
        if (m.open.size() == MOST_LISTED) break;
        const GameRecord& record = games_.at(code).referee.record();
        const OpenSeat& seat = open_.at(code);
        // One seat of an open game is taken, its creator's, so the side with a hash is also the
        // side with the name to show.
        const bool white = !record.whiteHash.empty();
        m.open.push_back(
            {code, white ? record.whiteName : record.blackName, seat.side, record.clock});
    }
    // Sorted into a fixed order, because tellList compares whole lists: the same games in another
    // order would be sent out as a change.
    std::vector<std::pair<Seconds, const Table*>> playing;
    for (const auto& [code, table] : games_)
        if (table.referee.started() && !table.referee.over())
            playing.emplace_back(table.referee.record().created, &table);
    // The newest first; games made in the same second by their codes.
    std::sort(playing.begin(), playing.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second->referee.code() < b.second->referee.code();
    });
    for (const auto& [created, table] : playing) {
        if (m.playing.size() == MOST_LISTED) break;
        const GameRecord& record = table->referee.record();
        m.playing.push_back(
            {record.code, record.whiteName, record.blackName, record.clock, watcherCount(*table)});
    }
    return m;
}

void Lobby::tellList(std::vector<Delivery>& out, std::optional<ConnectionId> except) {
    ServerMessage now = listing();
    // listed_ is what was last sent, so an unchanged list costs no messages. `except` leaves out
    // the asker, to whom list sends its own copy.
    if (now == listed_) return;
    listed_ = std::move(now);
    const std::string text = protocol::writeServer(listed_);
    for (const auto& [listener, budget] : listeners_)
        if (listener != except) out.push_back({listener, text});
}

std::vector<Delivery> Lobby::rematch(ConnectionId from, Table& table, const ClientMessage& m,
                                     Instant now) {
    Referee& finished = table.referee;
    const std::string previous = finished.code();
    if (std::string why = finished.rematchRefusal(m.token); !why.empty())
        return {refusal(from, std::move(why), kindName(m.kind), previous)};
    // By the side each seat takes in the new game: White's token goes to the old Black.
    const std::array<std::string, 2> tokens{random_.seatToken(), random_.seatToken()};
    GameRecord record;
    record.created = secondsOf(now);
    record.whiteHash = seatHash(tokens[indexOf(Side::White)]);
    record.blackHash = seatHash(tokens[indexOf(Side::Black)]);
    // The players keep their names and the clock; the colours swap.
    record.whiteName = finished.record().blackName;
    record.blackName = finished.record().whiteName;
    record.clock = finished.record().clock;
    // Stored before the offer is answered: when the write fails, the finished game and its open
    // offer stand unchanged and the player may try again.
    if (!addGame(record))
        return {refusal(from, ruleText("the server could not store the game"), kindName(m.kind),
                        previous)};
    const std::string code = record.code;
    std::vector<Delivery> out;
    // Sent while the players still follow the finished game, so that they and its watchers all
    // learn the new code.
    tellAll(table, finished.answerRematch(m.token, true, code).notices, out);

    // games_ is a std::map, so the new table does not move the old one, and `table` and `finished`
    // stay valid.
    Table& next = addTable(std::move(record), now);
    std::vector<ConnectionId> moved;
    for (const Side side : {Side::White, Side::Black}) {
        const Side swapped = opponent(side);
        // Empties the seat and walks the taken set, so the finished table no longer counts these
        // connections as seated while they move.
        const std::set<ConnectionId> seated = std::exchange(table.seated[indexOf(side)], {});
        if (!seated.empty()) store_.tellPresence(previous, side, false);
        for (ConnectionId connection : seated) {
            table.followers.erase(connection);
            following_[connection].erase(previous);
            // For the old White, `swapped` is Black: it gets the token whose hash is the new
            // blackHash, and blackName is the old whiteName, so seat, token and name agree.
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
        tellAll(table, finished.presence(side, false, secondsOf(now)).notices, out);
    // Made after both sides have moved, so that the picture shows all who are present, and written
    // once for all of them.
    const std::string snapshot = protocol::writeServer(snapshotOf(next));
    for (ConnectionId connection : moved)
        out.push_back({connection, snapshot});
    return out;
}

}  // namespace Tolvane
