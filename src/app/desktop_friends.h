#pragma once

#include "app/nine_men_morris.h"

namespace Tolvane {

// Play between devices on the desktop: WebSocket links to any server, and a server hosted in
// this process for a friend on the local network (where the server is built: Linux), which lives
// as long as the program.
FriendService desktopFriendService();

}  // namespace Tolvane
