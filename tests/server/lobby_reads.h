#pragma once

// The lobby's deliveries read back as messages, for the tests that drive a lobby by hand.

#include <gtest/gtest.h>

#include <vector>

#include "protocol/server_message.h"
#include "server/lobby.h"

namespace Tolvane::lobby_testing {

struct Read {
    ConnectionId to;
    protocol::ServerMessage message;
};

// Every delivery as the message it carries; one that does not read fails the test.
inline std::vector<Read> read(const std::vector<Delivery>& deliveries) {
    std::vector<Read> out;
    for (const Delivery& d : deliveries) {
        const protocol::ServerReading reading = protocol::readServer(d.text);
        EXPECT_TRUE(reading.message) << d.text;
        if (reading.message) out.push_back({d.to, *reading.message});
    }
    return out;
}

// The first message of `kind` to `to`; null for none.
inline const protocol::ServerMessage* find(const std::vector<Read>& reads, ConnectionId to,
                                           protocol::ServerKind kind) {
    for (const Read& r : reads)
        if (r.to == to && r.message.kind == kind) return &r.message;
    return nullptr;
}

}  // namespace Tolvane::lobby_testing
