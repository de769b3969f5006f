// The catalogue's rule for counted messages: the Plural-Forms of the languages the game speaks,
// each operator of the C expression, and the rules that must be refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "language/plural_rule.h"

namespace Tolvane {
namespace {

using Reference = std::function<int(std::uint64_t)>;

// Each language's Plural-Forms as its catalogue writes it, against the rule in words written
// here in C++ for the counts a player meets and far beyond.
TEST(PluralRule, TheGamesLanguagesChooseTheirForms) {
    struct Case {
        const char* language;
        const char* header;
        int forms;
        // Returns the form's index. The rules that are plain comparisons return a bool, which
        // becomes 0 or 1.
        Reference form;
    };
    const auto polish = [](std::uint64_t n) {
        if (n == 1) return 0;
        // `tens` is the last two digits, not the tens digit: 112 gives units 2 and tens 12, so it
        // takes form 2, while 122 gives 2 and 22 and takes form 1.
        const std::uint64_t units = n % 10, tens = n % 100;
        return units >= 2 && units <= 4 && (tens < 10 || tens >= 20) ? 1 : 2;
    };
    const std::vector<Case> cases{
        {"English", "nplurals=2; plural=(n != 1);", 2, [](std::uint64_t n) { return n != 1; }},
        {"German", "nplurals=2; plural=(n != 1);", 2, [](std::uint64_t n) { return n != 1; }},
        {"Dutch", "nplurals=2; plural=(n != 1);", 2, [](std::uint64_t n) { return n != 1; }},
        {"Italian", "nplurals=2; plural=(n != 1);", 2, [](std::uint64_t n) { return n != 1; }},
        {"French", "nplurals=2; plural=(n > 1);", 2, [](std::uint64_t n) { return n > 1; }},
        {"Spanish, with the millions' form",
         "nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 3,
         [](std::uint64_t n) { return n == 1                       ? 0
                                      : n != 0 && n % 1000000 == 0 ? 1
                                                                   : 2; }},
        {"Spanish, two forms", "nplurals=2; plural=(n != 1);", 2,
         [](std::uint64_t n) { return n != 1; }},
        {"Polish",
         "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         3, polish},
    };
    // Up to 1000 the last two digits go through their whole cycle ten times, which covers each
    // case of the Polish rule.
    std::vector<std::uint64_t> counts;
    for (std::uint64_t n = 0; n <= 1000; ++n)
        counts.push_back(n);
    // Whole millions take the second of the three Spanish forms, and 1000001 shows that it goes by
    // the remainder and not by size. 4294967297 is 2^32 + 1: a count cut to 32 bits would become 1
    // and wrongly take the singular.
    for (const std::uint64_t n : {1000000ULL, 2000000ULL, 1000001ULL, 4294967297ULL})
        counts.push_back(n);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const auto rule = PluralRule::parse(c.header);
        // Fatal, because the lines below read through the optional, which is empty when the header
        // is refused.
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(rule->forms(), c.forms);
        for (const std::uint64_t n : counts) {
            SCOPED_TRACE(n);
            EXPECT_EQ(rule->form(n), c.form(n));
        }
    }
}

// Polish's three forms by the counts its speakers say them with.
TEST(PluralRule, PolishHasAFormForTwoToFourAndTheirTeensApart) {
    const auto rule = PluralRule::parse(
        "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);");
    ASSERT_TRUE(rule.has_value());
    struct Case {
        std::uint64_t n;
        int form;
    };
    // The expected forms are written out as numbers, apart from the C++ rule used above. 12, 14
    // and 112 end like 2 and 4 but lie in the teens, so they take form 2; 22 and 122 are past the
    // teens and take form 1. 21 is not a singular, since only 1 itself is.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{4, 1}, Case{5, 2}, Case{12, 2}, Case{14, 2},
                         Case{22, 1}, Case{21, 2}, Case{112, 2}, Case{122, 1}, Case{0, 2}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(rule->form(c.n), c.form);
    }
}

// Every operator, at counts where a wrong precedence or a wrong operator gives another value.
TEST(PluralRule, EveryOperatorOfTheExpression) {
    struct Case {
        const char* plural;
        // The value of the expression itself, before it is held against the number of forms.
        Reference value;
    };
    // Several rows tell one grouping from another. "n * 2 % 5" at 3 is 1, but 6 if % were done
    // first. "n + 9 - n - 3" is 6 from left to right and 12 from right to left. "n < 2 == 1" at 0
    // is 1, but 0 if == bound tighter. "n == 1 || n == 2 && n == 3" at 1 is 1, but 0 if || bound
    // tighter. The nested conditional at 0 is 5, but 6 if grouped from the left. Division and
    // remainder by zero must yield form 0 and not stop the program.
    const std::vector<Case> cases{
        {"n", [](std::uint64_t n) { return static_cast<int>(n); }},
        {"7", [](std::uint64_t) { return 7; }},
        {"!n", [](std::uint64_t n) { return n == 0; }},
        {"!!n", [](std::uint64_t n) { return n != 0; }},
        {"n * 2 % 5", [](std::uint64_t n) { return static_cast<int>(n * 2 % 5); }},
        {"n / 3", [](std::uint64_t n) { return static_cast<int>(n / 3); }},
        {"n % 4", [](std::uint64_t n) { return static_cast<int>(n % 4); }},
        {"1 + n * 2", [](std::uint64_t n) { return static_cast<int>(1 + n * 2); }},
        {"(1 + n) * 2", [](std::uint64_t n) { return static_cast<int>((1 + n) * 2); }},
        {"n + 9 - n - 3", [](std::uint64_t) { return 6; }},
        {"n < 3", [](std::uint64_t n) { return n < 3; }},
        {"n > 3", [](std::uint64_t n) { return n > 3; }},
        {"n <= 3", [](std::uint64_t n) { return n <= 3; }},
        {"n >= 3", [](std::uint64_t n) { return n >= 3; }},
        {"n == 3", [](std::uint64_t n) { return n == 3; }},
        {"n != 3", [](std::uint64_t n) { return n != 3; }},
        {"n < 2 == 1", [](std::uint64_t n) { return (n < 2) == 1; }},
        {"n > 1 && n < 4", [](std::uint64_t n) { return n > 1 && n < 4; }},
        {"n < 2 || n > 4", [](std::uint64_t n) { return n < 2 || n > 4; }},
        {"n == 1 || n == 2 && n == 3", [](std::uint64_t n) { return n == 1; }},
        {"n == 0 ? 5 : n == 1 ? 6 : 7",
         [](std::uint64_t n) { return n == 0   ? 5
                                      : n == 1 ? 6
                                               : 7; }},
        {"(n > 2 ? n : 2) % 3",
         [](std::uint64_t n) { return static_cast<int>((n > 2 ? n : 2) % 3); }},
        {"n / 0 + n % 0", [](std::uint64_t) { return 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plural);
        // Sixteen forms is the most that parse accepts, as 17 is refused in the test below. It
        // leaves the values 0 to 15 visible as forms, so a wrong result is not hidden by the fall
        // back to the first.
        const auto rule = PluralRule::parse(std::string("nplurals=16; plural=") + c.plural + ";");
        ASSERT_TRUE(rule.has_value());
        for (std::uint64_t n = 0; n <= 12; ++n) {
            SCOPED_TRACE(n);
            // For "1 + n * 2", a count of 7 gives 15, which is still a form, while 8 gives 17,
            // which is past the last one and so expects 0.
            const int expected = c.value(n);
            // A value past the forms gets the first, as gettext gives it.
            EXPECT_EQ(rule->form(n), expected < 16 ? expected : 0);
        }
    }
}

TEST(PluralRule, ARuleThatIsNoRuleIsRefused) {
    // This and the chain below are well-formed C expressions, refused for their extent alone: this
    // one nests 200 deep.
    const std::string deep = std::string(200, '(') + "n" + std::string(200, ')');
    // The chain has no parentheses, only 2000 additions in a row, so a limit on nested parentheses
    // alone would not refuse it.
    std::string chain = "n";
    for (int i = 0; i < 2000; ++i)
        chain += "+n";
    // Both fields are required, and the number of forms must be a numeral from 1 to 16. The whole
    // expression has to be used up: "n != 1)" begins with a valid rule but has a parenthesis left
    // over. A lone "=" or "&" is no operator here, and "n" is the only variable.
    for (const std::string& header : {
             std::string("plural=(n != 1);"),
             std::string("nplurals=2;"),
             std::string("nplurals=0; plural=0;"),
             std::string("nplurals=17; plural=n;"),
             std::string("nplurals=two; plural=(n != 1);"),
             std::string("nplurals=2; plural=(n != 1;"),
             std::string("nplurals=2; plural=n != 1);"),
             std::string("nplurals=2; plural=n +;"),
             std::string("nplurals=2; plural=n ? 1;"),
             std::string("nplurals=2; plural=n = 1;"),
             std::string("nplurals=2; plural=m != 1;"),
             std::string("nplurals=2; plural=n & 1;"),
             std::string("nplurals=2; plural=;"),
             std::string("nplurals=2; plural=") + deep + ";",
             std::string("nplurals=2; plural=") + chain + ";",
         }) {
        // Cut short because the chain's header runs to over 4000 characters.
        SCOPED_TRACE(header.substr(0, 60));
        EXPECT_FALSE(PluralRule::parse(header).has_value());
    }
}

}  // namespace
}  // namespace Tolvane
