#pragma once

#include <string>
#include <string_view>

namespace Tolvane {

inline constexpr std::size_t LONGEST_NAME = 20;  // in characters, not bytes

// Why `name` may not be a player's name; empty when it may. A name is UTF-8 of 1 to LONGEST_NAME
// characters, each a letter of any script, a digit, a space, '-' or '_', and neither starts nor
// ends with a space.
std::string nameRefusal(std::string_view name);

}  // namespace Tolvane
