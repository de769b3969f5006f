#pragma once

#include <memory>
#include <string>

#include "remote/link.h"
#include "remote/server_address.h"

namespace Tolvane {

// A Link over a WebSocket to the server's games (ws://host:port/ws, or wss:// for a secure
// address, the server's certificate checked against its host name), on a thread of its own. A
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
    // Whether this build reaches servers over TLS (wss://): where OpenSSL is linked.
    static bool supportsTls();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Tolvane
