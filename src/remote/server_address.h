#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tolvane {

// A game server's address as a player types it: "192.168.1.20:8080", or "example.org" for
// port 8080; "wss://example.org" (or "https://", as a browser shows the page's address) for a
// server with a certificate, on port 443 unless one is given.
struct ServerAddress {
    static constexpr unsigned short DEFAULT_PORT = 8080;
    static constexpr unsigned short DEFAULT_SECURE_PORT = 443;
    std::string host;
    unsigned short port = DEFAULT_PORT;
    bool secure = false;  // TLS, with the server's certificate checked against `host`

    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// The address in `text`, spaces around it, a scheme (ws, wss, http, https) before it and a "/"
// after it ignored; nothing for a host name with other characters than letters, digits, dots
// and hyphens, or a port that is not 1 to 65535.
std::optional<ServerAddress> readAddress(std::string_view text);
std::string writeAddress(const ServerAddress& address);
// The link that opens the game `code` on the page the server at `address` serves:
// http://ADDRESS:PORT/?game=CODE (https for a secure server).
std::string gameLink(const ServerAddress& address, const std::string& code);

}  // namespace Tolvane
