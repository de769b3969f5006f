#pragma once

#include <string>
#include <vector>

namespace Tolvane {

// What a connection to the game server brought since it was last asked.
struct LinkNews {
    enum class Kind {
        OPENED,   // connected, or connected again: the seat must be taken again
        MESSAGE,  // `text` arrived
        CLOSED,   // the connection was lost; the link is trying again
    };
    Kind kind;
    std::string text{};
};

// The network under a remote game: one connection to one server, kept open by the link
// itself, which connects again after each loss. Messages go out from any thread; what comes
// in waits until the event thread takes it.
class Link {
public:
    virtual ~Link() = default;
    // Queues `text` for the server; dropped while there is no connection (the seat is taken
    // again on the next one, and the game then tells what was missed).
    virtual void send(std::string text) = 0;
    // Everything that happened since the last call, in order.
    virtual std::vector<LinkNews> take() = 0;
};

}  // namespace Tolvane
