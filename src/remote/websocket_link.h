#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "remote/link.h"

namespace Tolvane {

// A server's address as a player types it: "192.168.1.20:8080", "example.org" (port 8080).
struct ServerAddress {
    std::string host;
    unsigned short port = 8080;
};
std::optional<ServerAddress> readAddress(std::string_view text);

// A Link over a WebSocket to the server's games (ws://host:port/ws), on a thread of its own. A
// lost or refused connection is tried again after a pause that grows from a quarter of a
// second to eight seconds, and starts short again once connected.
class WebSocketLink : public Link {
public:
    explicit WebSocketLink(ServerAddress address);
    ~WebSocketLink() override;
    WebSocketLink(const WebSocketLink&) = delete;
    WebSocketLink& operator=(const WebSocketLink&) = delete;

    void send(std::string text) override;
    std::vector<LinkNews> take() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Tolvane
