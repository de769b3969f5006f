#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The secret that lets its holder play one side of one game, as text.
namespace Tolvane::protocol {

// 256 random bits: more than enough that nobody guesses a seat.
inline constexpr std::size_t SEAT_TOKEN_BYTES = 32;
inline constexpr std::size_t SEAT_TOKEN_LENGTH = 2 * SEAT_TOKEN_BYTES;

// The token written as lower-case hexadecimal; `bytes` come from the system's random source.
std::string seatTokenOf(std::span<const std::uint8_t, SEAT_TOKEN_BYTES> bytes);

bool isSeatToken(std::string_view text);

}  // namespace Tolvane::protocol
