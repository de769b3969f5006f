#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/server_message.h"

namespace Tolvane {

// Seconds since the Unix epoch: the server's clock, passed in so that tests choose the time.
using Seconds = std::int64_t;

// One game as a store keeps it.
struct GameRecord {
    std::string code;
    Seconds created = 0;
    // The seats by the SHA-256 of their tokens (seat_hash.h), empty while a seat is free.
    std::string whiteHash;
    std::string blackHash;
    std::vector<std::string> turns;  // in the notation of the record; turn i + 1 at i
    // How the game ended, when it ended otherwise than by the rules (resigned, agreed,
    // abandoned); an end by the rules follows from the turns.
    std::optional<protocol::Ending> ending;

    bool joined() const { return !whiteHash.empty() && !blackHash.empty(); }

    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

}  // namespace Tolvane
