#include "rules/utf8.h"

namespace Tolvane {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence that `lead` begins and the bits it carries, or length 0 for a
// byte that begins none.
struct Lead {
    int length;
    char32_t bits;
};

Lead leadOf(unsigned char byte) {
    if (byte < 0x80) return {1, byte};
    if ((byte & 0xE0) == 0xC0) return {2, static_cast<char32_t>(byte & 0x1F)};
    if ((byte & 0xF0) == 0xE0) return {3, static_cast<char32_t>(byte & 0x0F)};
    if ((byte & 0xF8) == 0xF0) return {4, static_cast<char32_t>(byte & 0x07)};
    return {0, 0};
}

// The smallest code point that needs a sequence of each length: anything below is overlong.
constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};

bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string points;
    points.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Lead lead = leadOf(static_cast<unsigned char>(text[i]));
        char32_t c = lead.bits;
        int taken = 1;
        while (taken < lead.length && i + taken < text.size() &&
               isContinuation(static_cast<unsigned char>(text[i + taken]))) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool whole = lead.length > 0 && taken == lead.length;
        if (whole && c >= SMALLEST[lead.length] && isScalarValue(c)) {
            points.push_back(c);
            i += taken;
        } else {
            // Only the first byte is given up: what follows may begin a good sequence.
            points.push_back(REPLACEMENT_CHARACTER);
            i += 1;
        }
    }
    return points;
}

}  // namespace Tolvane
