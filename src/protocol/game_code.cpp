/*
 * Raises and checks game codes as two separate steps: isGameCode accepts upper case only, so typed
 * text has to pass through normalisedGameCode first.
 */
#include "protocol/game_code.h"

#include <algorithm>

namespace Tolvane::protocol {

bool isGameCode(std::string_view text) {
    return text.size() == GAME_CODE_LENGTH && std::all_of(text.begin(), text.end(), [](char c) {
               return GAME_CODE_ALPHABET.find(c) != std::string_view::npos;
           });
}

std::string normalisedGameCode(std::string_view text) {
    std::string code(text);
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

}  // namespace Tolvane::protocol
