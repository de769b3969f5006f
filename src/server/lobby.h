#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "server/game_store.h"
#include "server/random_source.h"
#include "server/referee.h"

namespace Tolvane {

using ConnectionId = std::uint64_t;

// One message of the server's for one connection, as text.
struct Delivery {
    ConnectionId to;
    std::string text;
};

// Every game of the server and who follows it, without any network: a connection's message goes
// in, the messages it causes come out with their addressees. A connection follows the games it
// created, joined, resumed or watches; a seat is present while a connection that took it is open.
// Besides the games reached by their codes, it lists the open games anyone may join and the games
// under way, to the connections that asked for the list, as they change; and it pairs the
// connections that wait for a game with the same clock.
class Lobby {
public:
    // Games never joined are dropped once they are this old.
    static constexpr Seconds UNJOINED_LIFETIME = 24 * 3600;
    // An open game no one joined leaves the lobby, and is dropped, once it is this old.
    static constexpr Millis OPEN_LIFETIME = std::chrono::minutes(10);
    // The most open games, and the most games under way, the list holds: the longest waiting,
    // and the newest, so that the list stays within protocol::MAX_MESSAGE_BYTES.
    static constexpr std::size_t MOST_LISTED = 10;
    // Requests for the list a connection may make at once, and then each second.
    static constexpr double LIST_BURST = 3;
    static constexpr double LISTS_PER_SECOND = 1;

    // A player away `claimAfter` seconds loses the game to the opponent's claim.
    Lobby(GameStore& store, RandomSource& random, Seconds claimAfter = Referee::CLAIM_AFTER)
        : store_(store), random_(random), claimAfter_(claimAfter) {}

    // Takes in every stored game, after dropping those expired at `now`; the clocks that run
    // run from `now`.
    void load(Instant now);
    std::vector<Delivery> receive(ConnectionId from, std::string_view text, Instant now);
    // The connection closed: its seats are away, its open game and its wait for a pairing
    // withdrawn.
    std::vector<Delivery> leave(ConnectionId from, Instant now);
    // Ends the games whose clocks ran out and drops the open games too old, by `now`.
    std::vector<Delivery> tick(Instant now);
    // When tick next has anything to do; none while nothing waits for a time.
    std::optional<Instant> nextDeadline() const;
    // Drops the games never joined that are too old.
    void expire(Seconds now);
    // Other servers sharing the store changed the games `codes`: each is read again and its
    // followers told what changed; a game gone from the store is over for them (aborted), and a
    // game new to this server is taken in. Then what they told of seats: a seat held on any
    // server is present, and a question is answered with the seats held here.
    std::vector<Delivery> refresh(const std::vector<std::string>& codes,
                                  const std::vector<PresenceNews>& presence, Instant now);
    std::vector<Delivery> refresh(const std::vector<std::string>& codes, Instant now) {
        return refresh(codes, {}, now);
    }
    // The servers sharing the store are `live`: the seats held on any other are away from now.
    std::vector<Delivery> keepServers(const std::set<int>& live, Instant now);

    // The same, for a caller whose time is in whole seconds.
    void load(Seconds now) { load(instantOf(now)); }
    std::vector<Delivery> receive(ConnectionId from, std::string_view text, Seconds now) {
        return receive(from, text, instantOf(now));
    }
    std::vector<Delivery> leave(ConnectionId from, Seconds now) {
        return leave(from, instantOf(now));
    }

    std::size_t gameCount() const { return games_.size(); }

private:
    struct Table {
        Referee referee;
        std::set<ConnectionId> followers;
        std::array<std::set<ConnectionId>, 2> seated;  // by side (indexOf)
        std::optional<Instant> due;                    // as in `deadlines_`
        // The seats held on other servers that share the store, by server and side.
        std::map<int, std::array<bool, 2>> elsewhere;
    };

    // An open game's creator, for the list: by its connection when it sought the game here.
    struct OpenSeat {
        std::optional<ConnectionId> by;
        Instant since;
        protocol::SideChoice side;
    };
    // A connection waiting to be paired.
    struct Waiting {
        ConnectionId from;
        std::string name;
        protocol::ClockSetting clock;
    };
    // How many requests for the list a connection may still make.
    struct ListBudget {
        Instant last;
        double allowance = LIST_BURST;
    };

    static Instant instantOf(Seconds now) { return Instant(std::chrono::seconds(now)); }
    static Seconds secondsOf(Instant now) {
        return std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
    }

    std::vector<Delivery> handle(ConnectionId from, const protocol::ClientMessage& m, Instant now);
    // Each returns what to send; `from` is the asking connection.
    std::vector<Delivery> create(ConnectionId from, const protocol::ClientMessage& m, Instant now);
    std::vector<Delivery> seek(ConnectionId from, const protocol::ClientMessage& m, Instant now);
    std::vector<Delivery> withdraw(ConnectionId from, const protocol::ClientMessage& m);
    std::vector<Delivery> list(ConnectionId from, Instant now);
    std::vector<Delivery> pair(ConnectionId from, const protocol::ClientMessage& m, Instant now);
    std::vector<Delivery> watch(ConnectionId from, Table& table, Instant now);
    std::vector<Delivery> join(ConnectionId from, Table& table, const protocol::ClientMessage& m,
                               Instant now);
    std::vector<Delivery> resume(ConnectionId from, Table& table, const std::string& token,
                                 Instant now);
    std::vector<Delivery> act(ConnectionId from, Table& table, const protocol::ClientMessage& m,
                              Instant now);
    // The rematch accepted: a new game with both seats held, the colours swapped, and each
    // seat's connections moved to it with their new seat.
    std::vector<Delivery> rematch(ConnectionId from, Table& table, const protocol::ClientMessage& m,
                                  Instant now);

    // Whether `side`'s holder is connected here or to another server, told to the referee.
    void seatPresence(Table& table, Side side, Instant now, std::vector<Delivery>& out);
    void hear(const PresenceNews& news, Instant now, std::vector<Delivery>& out);
    // Tells the other servers the seats of `table` held here.
    void tellSeats(const Table& table);
    // The game `code` read again from the store, with what its followers are told.
    void reload(const std::string& code, Instant now, std::vector<Delivery>& out);
    // The table of `code`, read from the store should another server have made the game since
    // this one loaded the games; games_.end() when no game has the code.
    std::map<std::string, Table, std::less<>>::iterator find(const std::string& code, Instant now);
    // The game `code` is gone: its followers are told it was aborted, and it leaves the lobby.
    void forget(const std::string& code, std::vector<Delivery>& out);
    // Stores `record` under a code no game has, which it sets; false when the store refused.
    bool addGame(GameRecord& record);
    Table& addTable(GameRecord record, Instant now);
    // A game read from the store: open in the lobby, from its creation, when it was sought and
    // its second seat is free.
    Table& takeIn(GameRecord record, Instant now);
    // A new game of `from`'s at `m.side` with `m.name` and `m.clock`, seated, or the refusal.
    // A sought game keeps it in the store, for every server's lobby.
    std::vector<Delivery> open(ConnectionId from, const protocol::ClientMessage& m, Instant now,
                               bool sought, std::string& code);
    // The open game `code` is withdrawn: its followers are told the game is over, and it is
    // gone from the store and the lobby; false when the store refused.
    bool dropOpen(const std::string& code, std::vector<Delivery>& out);

    // The connection follows the game and, at a side's seat, holds that seat.
    std::vector<Delivery> sit(ConnectionId from, Table& table, protocol::Seat seat, Instant now);
    // The time is `now` at the table: its clock may end the game.
    void advance(Table& table, Instant now, std::vector<Delivery>& out);
    // Files the table under its referee's deadline as it is now, so that the next deadline is
    // found without going through every game.
    void reindex(Table& table);
    void addOpen(const std::string& code, OpenSeat seat);
    void removeOpen(const std::string& code);
    void tellAll(const Table& table, const std::vector<protocol::ServerMessage>& notices,
                 std::vector<Delivery>& out) const;
    protocol::ServerMessage snapshotOf(const Table& table) const;
    static int watcherCount(const Table& table);
    // Tells the followers of the table its number of watchers, when it is not `before`.
    void tellWatchers(const Table& table, int before, std::vector<Delivery>& out) const;

    // The list as it stands.
    protocol::ServerMessage listing() const;
    // Sends the list to every connection that asked for it but `except`, when it changed since
    // it was sent.
    void tellList(std::vector<Delivery>& out, std::optional<ConnectionId> except = {});

    GameStore& store_;
    RandomSource& random_;
    Seconds claimAfter_;
    std::map<std::string, Table, std::less<>> games_;
    std::map<ConnectionId, std::set<std::string>> following_;
    std::map<std::string, OpenSeat, std::less<>> open_;    // by code
    std::map<ConnectionId, std::string> openBy_;           // each connection's open game here
    std::set<std::pair<Instant, std::string>> openSince_;  // open games, the oldest first
    std::set<std::pair<Instant, std::string>> deadlines_;  // the games' next deadlines
    std::vector<Waiting> waiting_;                         // in the order they came
    std::map<ConnectionId, ListBudget> listeners_;         // who asked for the list
    protocol::ServerMessage listed_;                       // the list as last sent
    std::map<int, std::set<std::string>> heldElsewhere_;   // games with seats at each server
};

}  // namespace Tolvane
