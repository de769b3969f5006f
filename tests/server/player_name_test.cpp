// A player's name as the server checks it before it stores or shows it: letters of any script,
// digits, spaces, '-' and '_', 1 to 20 characters, no space at either end, well-formed UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "server/player_name.h"

namespace Tolvane {
namespace {

// `piece` `times` over.
std::string repeated(const char* piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The limit counts characters, not bytes: twenty of the two-byte "\xc3\xbc" make 40 bytes and are
// taken, twenty-one are refused. The no-break space row splits its literal before the B because B
// is a hex digit, and "\xa0B" would be read as one escape.
TEST(PlayerName, NamesTakenAndRefusedWithTheirReasons) {
    const struct {
        const char* name;
        std::string text;
        // A piece of the refusal, not the whole text, so the words around it may change without
        // touching the row.
        const char* reason;  // empty when the name is taken
    } cases[] = {
        {"plain", "Ann", ""},
        {"one character", "A", ""},
        {"twenty ASCII", std::string(20, 'x'), ""},
        {"twenty characters of two bytes each", repeated("\xc3\xbc", 20), ""},
        {"Jürgen", "J\xc3\xbcrgen", ""},
        {"Łucja", "\xc5\x81ucja", ""},
        {"Chinese", "\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99", ""},
        {"digits, a space, '-' and '_'", "Ann-Marie_2 b", ""},
        {"empty", "", "at least one character"},
        {"twenty-one", std::string(21, 'x'), "at most 20 characters"},
        {"twenty-one of two bytes each", repeated("\xc3\xbc", 21), "at most 20 characters"},
        {"a leading space", " Ann", "neither starts nor ends with a space"},
        {"a trailing space", "Ann ", "neither starts nor ends with a space"},
        {"a space alone", " ", "neither starts nor ends with a space"},
        {"a dot", "Ann.B", "only letters"},
        {"a quote", "Ann\"", "only letters"},
        {"a tab", "Ann\tB", "only letters"},
        {"a control character", "Ann\x01", "only letters"},
        {"a no-break space",
         "Ann\xc2\xa0"
         "B",
         "only letters"},
        {"an emoji", "Ann\xf0\x9f\x98\x80", "only letters"},
        {"a right-to-left mark", "Ann\xe2\x80\x8f", "only letters"},
        {"a byte of no UTF-8", "Ann\xff", "UTF-8"},
        {"a sequence cut short", "Ann\xc3", "UTF-8"},
        {"an overlong form", "\xc0\xc1", "UTF-8"},
        {"an overlong slash", "A\xe0\x80\xaf", "UTF-8"},
        {"a surrogate", "A\xed\xa0\x80", "UTF-8"},
        {"past U+10FFFF", "A\xf4\x90\x80\x80", "UTF-8"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure's message, since the rows share the same two checks.
        SCOPED_TRACE(c.name);
        const std::string why = nameRefusal(c.text);
        // An empty reason needs a branch of its own: find("") succeeds at position 0 of every
        // string, so the check below would pass even for a name that was refused.
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

}  // namespace
}  // namespace Tolvane
