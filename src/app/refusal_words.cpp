/*
 * Turns an English refusal into the player's language, trying its pattern before the whole text.
 */
#include "app/refusal_words.h"

#include "language/translate.h"
#include "protocol/refusals.h"

namespace Tolvane {

std::string translatedRefusal(const std::string& english) {
    if (auto words = protocol::refusals::readBack(english))
        return trFilled(words->pattern, words->parts);
    // Nothing was read back, so the entire sentence serves as the lookup key.
    return tr(english.c_str());
}

}  // namespace Tolvane
