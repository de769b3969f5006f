#pragma once

#include <string>
#include <string_view>

namespace Tolvane {

// The code points of UTF-8 text. Any byte that does not begin a well-formed sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a value past
// U+10FFFF) reads as one U+FFFD, so that broken text still shows where it is broken.
std::u32string decodeUtf8(std::string_view text);

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

}  // namespace Tolvane
