/*
 * Keeps game records in a map by code, answering as a store does that can refuse a change. The
 * methods that change one existing game look it up through one helper, which also yields nothing
 * while `failWrites` is set, so a missing game and a failed write both come back as false. Loading
 * reads the map directly and hands out copies, even while writes fail.
 */
#include "server/memory_store.h"

#include "rules/global.h"

namespace Tolvane {

GameRecord* MemoryStore::find(std::string_view code) {
    const auto it = games_.find(code);
    return failWrites || it == games_.end() ? nullptr : &it->second;
}

bool MemoryStore::addGame(const GameRecord& game) {
    if (failWrites || games_.contains(game.code)) return false;
    GameRecord& added = games_.emplace(game.code, game).first->second;
    // Turns and times stay the same length from here on; addTurn and dropTurns change both
    // together.
    added.times.resize(added.turns.size());
    return true;
}

bool MemoryStore::seat(std::string_view code, Side side, std::string_view hash,
                       std::string_view name) {
    GameRecord* game = find(code);
    if (game == nullptr) return false;
    std::string& seat = side == Side::White ? game->whiteHash : game->blackHash;
    // A non-empty hash marks the seat as taken, so a second claim leaves the first holder's hash
    // and name alone.
    if (!seat.empty()) return false;
    seat = hash;
    (side == Side::White ? game->whiteName : game->blackName) = name;
    return true;
}

bool MemoryStore::addTurn(std::string_view code, int number, std::string_view turn,
                          const TurnTime& time) {
    GameRecord* game = find(code);
    // Turns count from 1: with 3 stored only number 4 is accepted, so a repeated or skipped turn
    // is refused.
    if (game == nullptr || number != static_cast<int>(game->turns.size()) + 1) return false;
    game->turns.emplace_back(turn);
    game->times.push_back(time);
    return true;
}

bool MemoryStore::dropTurns(std::string_view code, int number) {
    GameRecord* game = find(code);
    if (game == nullptr || number < 1) return false;
    // Dropping from 3 with 5 stored keeps turns 1 and 2; a number past the end changes nothing and
    // still succeeds.
    if (static_cast<std::size_t>(number - 1) < game->turns.size()) {
        game->turns.resize(number - 1);
        game->times.resize(number - 1);
    }
    return true;
}

bool MemoryStore::dropGame(std::string_view code) {
    if (find(code) == nullptr) return false;
    games_.erase(games_.find(code));
    return true;
}

bool MemoryStore::setOffer(std::string_view code, const std::optional<protocol::OpenOffer>& offer,
                           const std::optional<protocol::OpenOffer>& was) {
    GameRecord* game = find(code);
    // The offer changes only if it is still the one the caller last saw.
    if (game == nullptr || game->offer != was) return false;
    game->offer = offer;
    return true;
}

bool MemoryStore::finish(std::string_view code, const protocol::Ending& ending) {
    GameRecord* game = find(code);
    if (game == nullptr) return false;
    game->ending = ending;
    return true;
}

std::vector<GameRecord> MemoryStore::loadAll() {
    std::vector<GameRecord> all;
    for (const auto& [code, game] : games_)
        all.push_back(game);
    return all;
}

std::optional<GameRecord> MemoryStore::load(std::string_view code) {
    const auto it = games_.find(code);
    if (it == games_.end()) return std::nullopt;
    return it->second;
}

int MemoryStore::expireUnjoined(Seconds before) {
    return static_cast<int>(std::erase_if(games_, [&](const auto& entry) {
        // A game created exactly at `before` stays.
        return !entry.second.joined() && entry.second.created < before;
    }));
}

}  // namespace Tolvane
