#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/game_store.h"

struct pg_conn;

namespace Tolvane {

// The games in a PostgreSQL database, which several servers may share. Each write is committed
// (PostgreSQL syncs a commit before it returns) before the call returns, and the database holds
// the uniqueness of a game's code and of each (code, turn number), so that of two servers
// writing the same turn the second is refused. Every change is announced on the channel
// CHANNEL with the game's code (LISTEN/NOTIFY), delivered at commit, and the seats' presence on
// PRESENCE_CHANNEL as "CODE W+", "CODE B-" or "CODE ?"; the store listens to both and hands
// what other servers told to changes(). One thread at a time.
class PostgresStore : public GameStore {
public:
    static constexpr const char* CHANNEL = "ninemen_games";
    static constexpr const char* PRESENCE_CHANNEL = "ninemen_presence";

    // Connects by `uri` (a libpq URI, postgresql://... or postgres://...), making the tables
    // when missing; nullptr with the reason in `error` when it cannot.
    static std::unique_ptr<PostgresStore> open(const std::string& uri, std::string& error);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    bool addGame(const GameRecord& game) override;
    bool seat(std::string_view code, Side side, std::string_view hash,
              std::string_view name = {}) override;
    bool addTurn(std::string_view code, int number, std::string_view turn,
                 const TurnTime& time = {}) override;
    bool dropTurns(std::string_view code, int number) override;
    bool finish(std::string_view code, const protocol::Ending& ending) override;
    bool setOffer(std::string_view code, const std::optional<protocol::OpenOffer>& offer,
                  const std::optional<protocol::OpenOffer>& was) override;
    bool dropGame(std::string_view code) override;
    // One transaction, committed once.
    void beginGroup() override;
    bool endGroup() override;
    std::vector<GameRecord> loadAll() override;
    std::optional<GameRecord> load(std::string_view code) override;
    int expireUnjoined(Seconds before) override;
    int changeDescriptor() const override;
    bool changes(std::vector<std::string>& codes, std::vector<PresenceNews>& presence) override;
    void tellPresence(std::string_view code, std::optional<Side> side, bool present) override;
    // The backends connected to the database: a server is named by its connection's backend.
    bool servers(std::set<int>& live) override;

private:
    explicit PostgresStore(pg_conn* db) : db_(db) {}

    pg_conn* db_;
    bool grouped_ = false;  // a group's transaction was begun
};

}  // namespace Tolvane
