// The width of text as the outline font measures it, with no GL: what the layout's tests rely
// on when they check that every text fits its place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_oracle.h"
#include "ui/text_renderer.h"

namespace Tolvane {
namespace {

// One text in two forms: the bytes handed to the renderer and the code points they must be read
// as. The oracle measures the code points, so a wrong decoding shows up as a wrong width.
struct Text {
    const char* name;
    std::string utf8;
    std::u32string points;
};

// The texts of every language the game speaks, and text that is not UTF-8 at all.
const std::vector<Text>& texts() {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xB3"
    // followed directly by "d" would be read as one longer escape. In the malformed entries each
    // bad byte stands for one U+FFFD, so the three bytes of the surrogate give three.
    static const std::vector<Text> all{
        {"ASCII", "Nine Men's Morris", U"Nine Men's Morris"},
        {"punctuation", "W: Play white (1-5), \"a7-d7\"; b6xf2!?",
         U"W: Play white (1-5), \"a7-d7\"; b6xf2!?"},
        {"umlaut", "M\xC3\xBChle", U"M\u00FChle"},
        {"sharp s", "Wei\xC3\x9F", U"Wei\u00DF"},
        {"French", "Noirs \xC3\xA0 jouer", U"Noirs \u00E0 jouer"},
        {"Polish",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         U"\u0141\u00F3d\u017A"},
        {"Spanish", "\xC2\xBFQui\xC3\xA9n gan\xC3\xB3?", U"\u00BFQui\u00E9n gan\u00F3?"},
        {"typographic marks",
         "\xE2\x80\x9C"
         "Fin\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\xA6",
         U"\u201CFin\u201D \u2013 \u2026"},
        {"stray continuation byte", "a\x80z", U"a\uFFFDz"},
        {"sequence cut short", "a\xC3", U"a\uFFFD"},
        {"overlong slash", "\xC0\xAF!", U"\uFFFD\uFFFD!"},
        {"surrogate", "x\xED\xA0\x80y", U"x\uFFFD\uFFFD\uFFFDy"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"not in the font", "\xE4\xB8\x80", U"\u4E00"},
    };
    return all;
}

TEST(TextWidth, IsTheFontsAdvancesAndKerningAtCapitalsTwentyPixelsHigh) {
    for (const Text& t : texts()) {
        SCOPED_TRACE(t.name);
        const double expected = font_oracle::width(t.points);
        // An expected width of 0 would let a renderer that measures nothing pass, and would shrink
        // the tolerance below to 0 as well.
        ASSERT_GT(expected, 0);
        // The oracle's width is for scale 1, so the renderer's must be proportional to the scale:
        // three times as wide at 3.0, with no rounding to whole pixels.
        for (double scale : {0.6, 1.0, 3.0}) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            EXPECT_NEAR(TextRenderer::textWidth(t.utf8, scale), scale * expected, 1e-6 * expected);
        }
    }
}

TEST(TextWidth, GrowsWithEveryCharacterAdded) {
    for (const Text& t : texts()) {
        SCOPED_TRACE(t.name);
        // Whole characters only: a character cut short reads as the wider U+FFFD.
        double before = 0;
        // `length` counts bytes, so a prefix may end inside a character. The full length is always
        // measured.
        for (std::size_t length = 1; length <= t.utf8.size(); ++length) {
            // A next byte of the form 10xxxxxx means the prefix would cut a character in two. In
            // "M\xC3\xBChle" length 2 is skipped, since 0xBC & 0xC0 is 0x80, and the width goes
            // from "M" straight to the first three bytes.
            if (length < t.utf8.size() &&
                (static_cast<unsigned char>(t.utf8[length]) & 0xC0) == 0x80)
                continue;
            const double width = TextRenderer::textWidth(t.utf8.substr(0, length), 1.0);
            EXPECT_GT(width, before) << "after " << length << " bytes";
            before = width;
        }
        // Fails for an empty text, for which the loop above would check nothing.
        EXPECT_GT(before, 0);
    }
}

TEST(TextWidth, KerningBringsPairsCloser) {
    // Pairs the font kerns, measured against their letters apart; and pairs it does not.
    struct Case {
        const char* pair;
        const char* left;
        const char* right;
        bool kerned;
    };
    const std::vector<Case> cases{
        {"AV", "A", "V", true}, {"To", "T", "o", true},  {"LT", "L", "T", true},
        {"Wa", "W", "a", true}, {"HH", "H", "H", false}, {"nn", "n", "n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        // Each letter is measured in a call of its own, so no kerning can enter this sum.
        const double apart =
            TextRenderer::textWidth(c.left, 1.0) + TextRenderer::textWidth(c.right, 1.0);
        const double together = TextRenderer::textWidth(c.pair, 1.0);
        // A kerned pair has to be closer by more than 0.2 pixels, far beyond what rounding in the
        // sum could cause. The other pairs must match the sum, so kerning applied to every pair
        // alike would fail.
        if (c.kerned)
            EXPECT_LT(together, apart - 0.2);
        else
            EXPECT_DOUBLE_EQ(together, apart);
    }
}

TEST(TextWidth, AccentsTakeTheRoomOfTheirLetter) {
    // DejaVu draws an accented letter on its plain letter's advance.
    struct Case {
        const char* accented;
        const char* plain;
    };
    const std::vector<Case> cases{
        {"M\xC3\xBChle", "Muhle"},
        {"Noirs \xC3\xA0 jouer", "Noirs a jouer"},
        {"\xC3\x89"
         "checs",
         "Echecs"},
        {"Ma\xC3\xB1"
         "ana",
         "Manana"},
    };
    // Whole words are compared, so the kerning of the accented letter with its neighbours has to
    // add up to the same as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_DOUBLE_EQ(TextRenderer::textWidth(c.accented, 1.0),
                         TextRenderer::textWidth(c.plain, 1.0));
    }
}

TEST(TextWidth, BrokenOrMissingCharactersTakeTheRoomOfTheStandIn) {
    ASSERT_FALSE(font_oracle::hasGlyph(U'\u4E00')) << "a character the font lacks";
    const double standIn = TextRenderer::textWidth("\xEF\xBF\xBD", 1.0);
    ASSERT_GT(standIn, 0);
    struct Case {
        const char* name;
        std::string text;
        int standIns;  // how many U+FFFD it reads as
    };
    const std::vector<Case> cases{
        {"lone continuation byte", "\x80", 1},
        {"lead byte at the end", "\xE2\x82", 2},
        {"byte never in UTF-8", "\xFF\xFE", 2},
        {"character the font lacks", "\xE4\xB8\x80", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TextRenderer::textWidth(c.text, 1.0), c.standIns * standIn, 1e-9);
    }
}

}  // namespace
}  // namespace Tolvane
