#include "server/player_name.h"

#include <locale.h>
#include <wctype.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/refusals.h"
#include "rules/words.h"

namespace Tolvane {

namespace {

// The code points of `text`; none when it is not well-formed UTF-8 (overlong forms, surrogates
// and values past U+10FFFF included).
std::optional<std::vector<char32_t>> codePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : lead >> 5 == 0x6  ? 2
                           : lead >> 4 == 0xE  ? 3
                           : lead >> 3 == 0x1E ? 4
                                               : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 0x2) return std::nullopt;
            point = point << 6 | (next & 0x3F);
        }
        constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < LEAST[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

// The C library's Unicode classes, whatever the process's own locale.
bool isLetterOrDigit(char32_t point) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (point < 0x80)
        return (point >= 'a' && point <= 'z') || (point >= 'A' && point <= 'Z') ||
               (point >= '0' && point <= '9');
    return unicode != locale_t{} && iswalnum_l(static_cast<wint_t>(point), unicode) != 0;
}

bool allowed(char32_t point) {
    return point == ' ' || point == '-' || point == '_' || isLetterOrDigit(point);
}

}  // namespace

std::string nameRefusal(std::string_view name) {
    const std::optional<std::vector<char32_t>> points = codePoints(name);
    if (!points) return ruleText("a name is UTF-8 text");
    if (points->empty()) return ruleText("a name has at least one character");
    if (points->size() > LONGEST_NAME)
        return protocol::refusals::english(protocol::refusals::NAME_TOO_LONG,
                                           std::to_string(LONGEST_NAME));
    if (points->front() == ' ' || points->back() == ' ')
        return ruleText("a name neither starts nor ends with a space");
    for (const char32_t point : *points)
        if (!allowed(point))
            return ruleText("a name has only letters, digits, spaces, '-' and '_'");
    return {};
}

}  // namespace Tolvane
