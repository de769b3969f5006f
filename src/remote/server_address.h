#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tolvane {

// A game server's address as a player types it: "192.168.1.20:8080", or "example.org" for
// port 8080.
struct ServerAddress {
    static constexpr unsigned short DEFAULT_PORT = 8080;
    std::string host;
    unsigned short port = DEFAULT_PORT;

    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// The address in `text`, spaces around it ignored; nothing for a host name with other
// characters than letters, digits, dots and hyphens, or a port that is not 1 to 65535.
std::optional<ServerAddress> readAddress(std::string_view text);
std::string writeAddress(const ServerAddress& address);

}  // namespace Tolvane
