#pragma once

namespace Tolvane::protocol {

// The side a player asks for when making a game.
enum class SideChoice { WHITE, BLACK, EITHER };

}  // namespace Tolvane::protocol
