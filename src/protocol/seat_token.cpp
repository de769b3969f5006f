/*
 * Writes a seat's bytes as hexadecimal text and recognises text of that shape, both from one digit
 * table, so upper-case digits are refused.
 */
#include "protocol/seat_token.h"

#include <algorithm>

namespace Tolvane::protocol {

namespace {
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
}

std::string seatTokenOf(std::span<const std::uint8_t, SEAT_TOKEN_BYTES> bytes) {
    std::string token;
    token.reserve(SEAT_TOKEN_LENGTH);
    for (std::uint8_t byte : bytes) {
        // The high half goes first: byte 0x3f is written "3f".
        token += HEX_DIGITS[byte >> 4];
        token += HEX_DIGITS[byte & 0xF];
    }
    return token;
}

bool isSeatToken(std::string_view text) {
    return text.size() == SEAT_TOKEN_LENGTH && std::all_of(text.begin(), text.end(), [](char c) {
               return HEX_DIGITS.find(c) != std::string_view::npos;
           });
}

}  // namespace Tolvane::protocol
