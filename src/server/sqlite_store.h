#pragma once

#include <memory>
#include <string>

#include "server/game_store.h"

struct sqlite3;

namespace Tolvane {

// The games in one SQLite file, in write-ahead-log mode with every commit synced (FULL): a turn
// the store has accepted survives the server's crash and the machine's loss of power alike.
// One thread at a time.
class SqliteStore : public GameStore {
public:
    // Opens the database at `path`, making it and its tables when missing; nullptr with the
    // reason in `error` when it cannot.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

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
    // One transaction, committed (and synced) once.
    void beginGroup() override;
    bool endGroup() override;
    std::vector<GameRecord> loadAll() override;
    std::optional<GameRecord> load(std::string_view code) override;
    int expireUnjoined(Seconds before) override;

private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    // The game `code`, or every game for an empty code.
    std::vector<GameRecord> loadGames(std::string_view code);

    sqlite3* db_;
    bool grouped_ = false;  // a group's transaction was begun
};

}  // namespace Tolvane
