#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/server_message.h"

namespace Tolvane {

// Seconds since the Unix epoch: the server's clock, passed in so that tests choose the time.
using Seconds = std::int64_t;

// When a turn was stored and each side's time left after it, the increment added, in
// milliseconds; all zero in a game without a clock.
struct TurnTime {
    std::int64_t storedMs = 0;  // since the Unix epoch
    std::int64_t whiteMs = 0;
    std::int64_t blackMs = 0;

    friend bool operator==(const TurnTime&, const TurnTime&) = default;
};

// One game as a store keeps it.
struct GameRecord {
    std::string code;
    Seconds created = 0;
    // The seats by the SHA-256 of their tokens (seat_hash.h), empty while a seat is free.
    std::string whiteHash;
    std::string blackHash;
    std::vector<std::string> turns;  // in the notation of the record; turn i + 1 at i
    std::vector<TurnTime> times;     // beside `turns`: turn i + 1's at i
    // The players' names, empty for none given, and the game's time control.
    std::string whiteName;
    std::string blackName;
    protocol::ClockSetting clock;
    // How the game ended, when it ended otherwise than by the rules (resigned, agreed,
    // abandoned); an end by the rules follows from the turns.
    std::optional<protocol::Ending> ending;
    // The side its creator asked for, when the game was sought in the lobby: such a game is
    // open there, on every server that shares the store, until its second seat is taken.
    std::optional<protocol::SideChoice> sought;
    // The draw or take-back offered and not yet answered, so that the opponent may answer it on
    // any server; a rematch is offered to the connections of one server alone and not kept.
    std::optional<protocol::OpenOffer> offer;

    bool joined() const { return !whiteHash.empty() && !blackHash.empty(); }

    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

}  // namespace Tolvane
