#pragma once

#include <array>
#include <cstdint>
#include <map>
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
class Lobby {
public:
    // Games never joined are dropped once they are this old.
    static constexpr Seconds UNJOINED_LIFETIME = 24 * 3600;

    // A player away `claimAfter` seconds loses the game to the opponent's claim.
    Lobby(GameStore& store, RandomSource& random, Seconds claimAfter = Referee::CLAIM_AFTER)
        : store_(store), random_(random), claimAfter_(claimAfter) {}

    // Takes in every stored game, after dropping those expired at `now`.
    void load(Seconds now);
    std::vector<Delivery> receive(ConnectionId from, std::string_view text, Seconds now);
    // The connection closed: its seats are away.
    std::vector<Delivery> leave(ConnectionId from, Seconds now);
    // Drops the games never joined that are too old.
    void expire(Seconds now);

    std::size_t gameCount() const { return games_.size(); }

private:
    struct Table {
        Referee referee;
        std::set<ConnectionId> followers;
        std::array<std::set<ConnectionId>, 2> seated;  // by side (indexOf)
    };

    // Each returns what to send; `from` is the asking connection.
    std::vector<Delivery> create(ConnectionId from, const protocol::ClientMessage& m, Seconds now);
    std::vector<Delivery> join(ConnectionId from, Table& table, Seconds now);
    std::vector<Delivery> resume(ConnectionId from, Table& table, const std::string& token,
                                 Seconds now);
    std::vector<Delivery> act(ConnectionId from, Table& table, const protocol::ClientMessage& m,
                              Seconds now);
    // The rematch accepted: a new game with both seats held, the colours swapped, and each
    // seat's connections moved to it with their new seat.
    std::vector<Delivery> rematch(ConnectionId from, Table& table, const protocol::ClientMessage& m,
                                  Seconds now);

    // Stores `record` under a code no game has, which it sets; false when the store refused.
    bool addGame(GameRecord& record);
    Table& addTable(GameRecord record, Seconds now);

    // The connection follows the game and, at a side's seat, holds that seat.
    std::vector<Delivery> sit(ConnectionId from, Table& table, protocol::Seat seat, Seconds now);
    static void tellAll(const Table& table, const std::vector<protocol::ServerMessage>& notices,
                        std::vector<Delivery>& out);

    GameStore& store_;
    RandomSource& random_;
    Seconds claimAfter_;
    std::map<std::string, Table, std::less<>> games_;
    std::map<ConnectionId, std::set<std::string>> following_;
};

}  // namespace Tolvane
