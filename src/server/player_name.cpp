/*
 * Decides whether a text may be a player's name and, if not, says why. The text is decoded to code
 * points first, and every later test works on those, so length and letters are judged per
 * character. The tests run in order and the first that fails gives the answer.
 */
#include "server/player_name.h"

#include <locale.h>
#include <wctype.h>

#include <string>

#include "protocol/refusals.h"
#include "rules/utf8.h"
#include "rules/words.h"

namespace Tolvane {

namespace {

// The C library's Unicode classes, whatever the process's own locale.
bool isLetterOrDigit(char32_t point) {
    // Made once, at the first call, and kept for the life of the process. If it cannot be made,
    // only ASCII letters and digits pass.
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
    // The decoder reads any ill-formed byte as U+FFFD, which is no letter a name may have.
    const std::u32string points = decodeUtf8(name);
    if (points.find(REPLACEMENT_CHARACTER) != std::u32string::npos)
        return ruleText("a name is UTF-8 text");
    // Must come before front() and back() below, which need at least one character.
    if (points.empty()) return ruleText("a name has at least one character");
    if (points.size() > LONGEST_NAME)
        return protocol::refusals::english(protocol::refusals::NAME_TOO_LONG,
                                           std::to_string(LONGEST_NAME));
    if (points.front() == ' ' || points.back() == ' ')
        return ruleText("a name neither starts nor ends with a space");
    for (const char32_t point : points)
        if (!allowed(point))
            return ruleText("a name has only letters, digits, spaces, '-' and '_'");
    return {};
}

}  // namespace Tolvane
