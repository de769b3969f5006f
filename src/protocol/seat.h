#pragma once

#include <optional>

#include "rules/side.h"

namespace Tolvane::protocol {

// Where a connection sits at a game: at the seat of a side, or at none, watching.
using Seat = std::optional<Side>;
inline constexpr Seat WATCHING = std::nullopt;

}  // namespace Tolvane::protocol
