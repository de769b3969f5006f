#pragma once

#include <map>
#include <string>

#include "server/game_store.h"

namespace Tolvane {

// Games in memory only, gone with the process: for a server that keeps nothing, and for tests.
// Every write succeeds unless `failWrites` is set, which stands for a disk that refuses.
class MemoryStore : public GameStore {
public:
    bool failWrites = false;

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
    std::vector<GameRecord> loadAll() override;
    std::optional<GameRecord> load(std::string_view code) override;
    int expireUnjoined(Seconds before) override;

private:
    GameRecord* find(std::string_view code);

    std::map<std::string, GameRecord, std::less<>> games_;
};

}  // namespace Tolvane
