#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/game_record.h"

namespace Tolvane {

// Another server's word on a game's seats, through a shared store: the holder of `side` came to
// it or left it; or, without a side, its question to every server: whose seats are here?
struct PresenceNews {
    int server = 0;    // the store's name for the server that told it
    std::string code;  // "*" in a question: of every game
    std::optional<Side> side;
    bool present = false;

    friend bool operator==(const PresenceNews&, const PresenceNews&) = default;
};

// Where the games live between runs of the server, one call per change. Each write returns only
// once the change is durable, and returns false when it could not be made so; then nothing was
// written. Inside a group the writes become durable together when the group ends, so that many
// changes cost one sync. A store shared by several servers (PostgreSQL in SQLite's place)
// implements the same calls, and tells each server which games the others changed.
class GameStore {
public:
    virtual ~GameStore() = default;

    // A new game, with its creator's seat, names and clock (its turns are not written); false
    // also when the code is taken.
    virtual bool addGame(const GameRecord& game) = 0;
    // The seat of `side`, by its token's hash, and its player's name.
    virtual bool seat(std::string_view code, Side side, std::string_view hash,
                      std::string_view name = {}) = 0;
    // Turn `number` (from 1), which follows the turns stored before it, with its time.
    virtual bool addTurn(std::string_view code, int number, std::string_view turn,
                         const TurnTime& time = {}) = 0;
    // Drops turn `number` and every turn after it, as a take-back does.
    virtual bool dropTurns(std::string_view code, int number) = 0;
    virtual bool finish(std::string_view code, const protocol::Ending& ending) = 0;
    // The game's open offer becomes `offer` (none: answered or void), only while it is `was`;
    // false when it is not, so that of two answers to one offer, or two offers made at once,
    // one alone is stored.
    virtual bool setOffer(std::string_view code, const std::optional<protocol::OpenOffer>& offer,
                          const std::optional<protocol::OpenOffer>& was) = 0;
    // Drops the game and its turns, as an open game withdrawn before anyone joined it.
    virtual bool dropGame(std::string_view code) = 0;

    // A group of writes; nothing written inside it may be acknowledged before endGroup returns
    // true. False means the group's writes may be lost: the caller's view of the games is no
    // longer the store's.
    virtual void beginGroup() {}
    virtual bool endGroup() { return true; }

    // Every game, each with its turns in order.
    virtual std::vector<GameRecord> loadAll() = 0;
    // The game `code` as loadAll gives it; none when no game has the code.
    virtual std::optional<GameRecord> load(std::string_view code) = 0;
    // Drops every game created before `before` whose second seat was never taken; returns how
    // many.
    virtual int expireUnjoined(Seconds before) = 0;

    // For a store that other servers write too: a descriptor that becomes readable when they may
    // have changed games or told of seats; -1 for a store this server alone writes.
    virtual int changeDescriptor() const { return -1; }
    // Adds to `codes` the games the other servers changed since the last call, in no order and
    // perhaps more than once, and to `presence` what they told of seats, in order; false when
    // the store lost its link to the games.
    virtual bool changes(std::vector<std::string>& /*codes*/,
                         std::vector<PresenceNews>& /*presence*/) {
        return true;
    }
    // Tells the other servers that this one's holder of `side` came or left; without a side,
    // asks them whose seats of `code` ("*": of every game) they hold. Sent when the group ends.
    virtual void tellPresence(std::string_view /*code*/, std::optional<Side> /*side*/,
                              bool /*present*/) {}
    // The servers that share the store now, by the names PresenceNews gives them; false when it
    // cannot tell, or none shares it.
    virtual bool servers(std::set<int>& /*live*/) { return false; }
};

}  // namespace Tolvane
