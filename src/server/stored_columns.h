#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/server_message.h"
#include "rules/global.h"

namespace Tolvane::stored_columns {

// How both SQL stores keep a game's fields in their columns, so that a database written by one
// reads the same in the other.

// A column's value as a statement binds it: a number, a text, or NULL.
using Value = std::variant<std::int64_t, std::string_view, std::nullptr_t>;

// A seat's token hash, NULL for a seat not taken. `hash` outlives the value.
Value hashValue(const std::string& hash);
// The side a sought game's creator asked for, NULL for a game not sought.
Value soughtValue(const std::optional<protocol::SideChoice>& sought);
// The offer's kind and side, both NULL for none.
std::array<Value, 2> offerValues(const std::optional<protocol::OpenOffer>& offer);

// The winner as the table keeps it: 1 for White, 2 for Black (pieceOf), 0 for a draw.
std::optional<Side> winnerOf(std::int64_t kept);
// The side asked for as the table keeps it; one this server does not know is either.
protocol::SideChoice soughtOf(std::int64_t kept);
// An offer as the table keeps it; one of a kind this server does not know is a draw's.
protocol::OpenOffer offerOf(std::int64_t kind, std::int64_t side);

}  // namespace Tolvane::stored_columns
