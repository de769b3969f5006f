#pragma once

// A lobby driven by hand at times the test chooses to the millisecond, with what it sends read
// back, for the tests of open games, pairing, watchers and clocks.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "counting_random.h"
#include "lobby_reads.h"
#include "protocol/client_message.h"
#include "server/lobby.h"
#include "server/memory_store.h"

namespace Tolvane::lobby_testing {

inline constexpr Instant T0 = Instant(std::chrono::seconds(1'800'000'000));

inline protocol::ClockSetting clockOf(const char* text) {
    return protocol::readClock(text).clock.value();
}

// Turn `number` played as `text` by the holder of `seat`.
inline protocol::ClientMessage turn(const protocol::ServerMessage& seat, int number,
                                    const char* text) {
    return {.kind = protocol::ClientKind::TURN,
            .code = seat.code,
            .token = seat.token,
            .number = number,
            .turn = text};
}

class TimedLobby : public ::testing::Test {
protected:
    std::vector<Read> send(ConnectionId from, const protocol::ClientMessage& m, Instant at = T0) {
        return read(lobby().receive(from, protocol::writeClient(m), at));
    }
    std::vector<Read> leave(ConnectionId from, Instant at = T0) {
        return read(lobby().leave(from, at));
    }
    std::vector<Read> tick(Instant at) { return read(lobby().tick(at)); }

    // The messages of `kind` to `to`, in order.
    static std::vector<protocol::ServerMessage> all(const std::vector<Read>& reads, ConnectionId to,
                                                    protocol::ServerKind kind) {
        std::vector<protocol::ServerMessage> out;
        for (const Read& r : reads)
            if (r.to == to && r.message.kind == kind) out.push_back(r.message);
        return out;
    }

    // A game made by `creator` as White with `clock`, joined by `joiner` at `at`; the seats.
    struct Seats {
        protocol::ServerMessage white, black;
    };
    Seats startGame(ConnectionId creator, ConnectionId joiner, const char* clock, Instant at = T0) {
        protocol::ClientMessage create{.kind = protocol::ClientKind::CREATE,
                                       .side = protocol::SideChoice::WHITE};
        create.clock = clockOf(clock);
        create.name = "Ann";
        const std::vector<Read> created = send(creator, create, at);
        const protocol::ServerMessage* white =
            find(created, creator, protocol::ServerKind::CREATED);
        EXPECT_TRUE(white);
        if (!white) return {};
        protocol::ClientMessage join{.kind = protocol::ClientKind::JOIN, .code = white->code};
        join.name = "Bo";
        const std::vector<Read> joined = send(joiner, join, at);
        const protocol::ServerMessage* black = find(joined, joiner, protocol::ServerKind::JOINED);
        EXPECT_TRUE(black);
        if (!black) return {};
        return {*white, *black};
    }

    // A lobby with nothing in it, for the next row of a table.
    void fresh() { world_ = std::make_unique<World>(); }
    Lobby& lobby() { return world_->lobby; }
    MemoryStore& store() { return world_->store; }

private:
    struct World {
        MemoryStore store;
        testing::CountingRandom random;
        Lobby lobby{store, random};
    };
    std::unique_ptr<World> world_ = std::make_unique<World>();
};

}  // namespace Tolvane::lobby_testing
