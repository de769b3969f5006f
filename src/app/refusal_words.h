#pragma once

#include <string>

namespace Tolvane {

// The server's answer in the player's language: a refusal in set words as the catalogue has it,
// one with a number or a code read back into its pattern first.
std::string translatedRefusal(const std::string& english);

}  // namespace Tolvane
