#pragma once

#include <filesystem>
#include <vector>

#include "app/nine_men_morris.h"

namespace Tolvane {

// Play between devices on the desktop: WebSocket links to any server, and a server hosted in
// this process for a friend on the local network (where the server is built: Linux), which lives
// as long as the program.
FriendService desktopFriendService();
// The same, with the hosted server's page looked for in `sites` in order (the first that holds
// an index.html) instead of the source tree's and the installed site.
FriendService desktopFriendService(std::vector<std::filesystem::path> sites);

}  // namespace Tolvane
