#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace Tolvane {

class FriendMatch;

// What a page's controls show of a game between people, as a small JSON object: the side this
// device plays, whose turn it is, the friend's presence, an open offer and who made it, the
// result, and which of the seat's requests apply now. The friend's absence is timed from the
// moment this device learned of it, so that the claim shows no earlier than the server allows.
// Event thread only.
class FriendControls {
public:
    // How long the friend must be away before this seat may claim the game.
    static constexpr std::chrono::seconds CLAIM_AFTER{120};

    // The controls for `match` at `now`; {"shown":false} without a game between people.
    std::string read(const FriendMatch* match, std::chrono::steady_clock::time_point now);

private:
    // Since when the friend has been away, as far as this device knows.
    std::optional<std::chrono::steady_clock::time_point> awaySince_;
};

}  // namespace Tolvane
