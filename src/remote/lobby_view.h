#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/server_message.h"

namespace Tolvane {

// The server's lobby as a device sees it: the games open to anyone and the games under way,
// as the server's `lobby` messages last listed them. No network: the server's messages go in.
class LobbyView {
public:
    // What each new connection sends first, to be sent the lobby and its changes.
    static std::string hello();

    // Takes a message from the server; returns whether what the lobby shows changed. Messages
    // of other kinds change nothing.
    bool receive(std::string_view text);

    // Whether the server has sent the lists yet.
    bool listed() const { return listed_; }
    const std::vector<protocol::OpenGame>& open() const { return open_; }
    const std::vector<protocol::PlayingGame>& playing() const { return playing_; }
    // The server's reason for refusing this device's last request ("" for none).
    const std::string& refusal() const { return refusal_; }

private:
    bool listed_ = false;
    std::vector<protocol::OpenGame> open_;
    std::vector<protocol::PlayingGame> playing_;
    std::string refusal_;
};

}  // namespace Tolvane
