#pragma once

#include <array>
#include <string>
#include <string_view>

// The short code by which a friend finds a game: six characters that cannot be mistaken for one
// another when read aloud or copied from a phone's screen.
namespace Tolvane::protocol {

inline constexpr std::size_t GAME_CODE_LENGTH = 6;
// Upper-case letters and digits without look-alikes: no 0/O/Q, 1/I/L, 2/Z, 5/S, 8/B, U/V.
inline constexpr std::string_view GAME_CODE_ALPHABET = "ACDEFGHJKMNPRTWXY34679";

bool isGameCode(std::string_view text);

// The code as typed, with lower-case letters raised; not checked.
std::string normalisedGameCode(std::string_view text);

}  // namespace Tolvane::protocol
