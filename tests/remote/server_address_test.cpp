// A server's address as a player types it, a page's address pasted included.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "remote/server_address.h"

namespace Tolvane {
namespace {

// Runs a table of typed strings through readAddress, nullopt marking a refusal, then checks that
// each accepted address survives writeAddress and a second reading.
TEST(ServerAddress, TypedAddressesAreReadOrRefused) {
    struct Case {
        const char* typed;
        std::optional<ServerAddress> read;
    };
    const Case cases[] = {
        {"192.168.1.20:8080", ServerAddress{"192.168.1.20", 8080}},
        {"  example.org  ", ServerAddress{"example.org", 8080}},
        {"example.org:9000", ServerAddress{"example.org", 9000}},
        {"ws://example.org:9000/", ServerAddress{"example.org", 9000}},
        {"http://example.org", ServerAddress{"example.org", 8080}},
        {"wss://games.example.org", ServerAddress{"games.example.org", 443, true}},
        {"https://games.example.org/", ServerAddress{"games.example.org", 443, true}},
        {"wss://127.0.0.1:8443", ServerAddress{"127.0.0.1", 8443, true}},
        {"", std::nullopt},
        {"wss://", std::nullopt},
        {"example.org:0", std::nullopt},
        {"example.org:65536", std::nullopt},
        {"example.org:80x", std::nullopt},
        {"exa mple.org", std::nullopt},
        {"ftp://example.org", std::nullopt},
        {"https://example.org/path", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(readAddress(c.typed), c.read);
        // A refused row has no address to dereference. The second reading is compared with the
        // address, not the typed text, whose outer spaces or trailing slash are already gone.
        if (c.read) {
            EXPECT_EQ(readAddress(writeAddress(*c.read)), c.read) << "written back";
        }
    }
}

}  // namespace
}  // namespace Tolvane
