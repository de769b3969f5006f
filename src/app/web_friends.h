#pragma once

#include "app/nine_men_morris.h"

namespace Tolvane {

// Play between devices on the page: a link to the game server that serves the page, over the
// browser's own WebSocket, and the page's panel for creating or joining a game.
FriendService webFriendService();

}  // namespace Tolvane
