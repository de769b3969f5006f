#pragma once

#include <chrono>
#include <string>

namespace Tolvane {

class FriendMatch;

// What a page's controls show of a game between people, as a small JSON object: the side this
// device plays, whose turn it is, the friend's presence, an open offer and who made it, the
// result and a rematch offered, and which of the seat's requests apply at `now`. Without a game
// between people, {"shown":false}. Event thread only.
std::string friendControls(const FriendMatch* match, std::chrono::steady_clock::time_point now);

}  // namespace Tolvane
