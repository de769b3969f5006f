// The markers and the filling of placeholders, with a catalogue in use and with none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/translate.h"
#include "mo_file.h"

namespace Tolvane {
namespace {

using namespace std::string_literals;

TEST(Compose, FillsPlaceholdersInOrderOrByNumber) {
    struct Case {
        const char* pattern;
        std::vector<std::string> parts;
        const char* expected;
    };
    // A bare %s or %d takes the next part, while a number before the $ picks one, counted from 1,
    // and may pick it again. The parts are already text, so %d and %s are filled alike. Parts that
    // no placeholder asks for are ignored.
    const std::vector<Case> cases{
        {"White moves from %1$s to %2$s.", {"a7", "d7"}, "White moves from a7 to d7."},
        // A translator's order, not the English one.
        {"Von %2$s kommt %1$s.", {"a7", "d7"}, "Von d7 kommt a7."},
        {"%s and %s", {"one", "two"}, "one and two"},
        {"%d pieces", {"3"}, "3 pieces"},
        {"100%% sure, %s", {"yes"}, "100% sure, yes"},
        {"%2$s, %2$s again", {"a", "b"}, "b, b again"},
        {"no placeholder", {"unused"}, "no placeholder"},
        // Past the parts given: left out, never read beyond them.
        {"%s and %s", {"one"}, "one and "},
        {"%3$s!", {"a", "b"}, "!"},
        // Not placeholders of ours: the text as written.
        {"%x %", {}, "%x %"},
        {"%0$s", {"a"}, "%0$s"},
        {"50% off", {}, "50% off"},
        {"%1$", {"a"}, "%1$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(fillParts(c.pattern, c.parts), c.expected);
    }
    // compose takes the values themselves and turns them into text first, so the number 9 fills
    // %2$d as "9".
    EXPECT_EQ(compose("%1$s has %2$d", std::string("White"), 9), "White has 9");
}

class Markers : public ::testing::Test {
protected:
    // The catalogue in use outlives a test, so it is taken away here even when an assertion ended
    // the test early; otherwise later tests would find Polish where they expect English.
    void TearDown() override { useCatalogue(nullptr); }

    // Returns nothing because ASSERT_TRUE can only stand in a function returning void.
    static void use(const std::vector<mo_file::Entry>& entries) {
        auto catalogue = Catalogue::read(mo_file::file(entries));
        ASSERT_TRUE(catalogue.has_value());
        useCatalogue(std::make_shared<const Catalogue>(std::move(*catalogue)));
    }
};

TEST_F(Markers, LookUpInTheCatalogueInUseAndKeepEnglishWithout) {
    // The s suffix keeps what follows each \0; a plain literal would end at the first one and lose
    // the plural forms.
    const std::vector<mo_file::Entry> polish{
        {"", mo_file::header("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 "
                             "|| n%100>=20) ? 1 : 2);")},
        {"%d piece\0%d pieces"s, "%d pionek\0%d pionki\0%d pionk\xc3\xb3w"s},
        {"%s is taken", "%s jest zaj\xc4\x99ty"},
        {"Placing Phase", "Rozstawianie"},
        {std::string("title\4Morris"), "M\xc5\x82ynek"},
    };
    // English has to come first: once use() has run, its catalogue stays in use until TearDown.
    for (const bool translated : {false, true}) {
        SCOPED_TRACE(translated ? "Polish" : "English");
        if (translated) use(polish);
        const auto either = [&](const char* polishText, const char* english) {
            return std::string(translated ? polishText : english);
        };
        EXPECT_EQ(tr("Placing Phase"), either("Rozstawianie", "Placing Phase"));
        EXPECT_EQ(tr("Moving Phase"), "Moving Phase");  // not in the catalogue
        EXPECT_EQ(trIn("title", "Morris"), either("M\xc5\x82ynek", "Morris"));
        EXPECT_EQ(tr("Morris"), "Morris");  // the same English without its context
        // Text marked with trMark must still be the key that tr looks up, so marking it cannot
        // alter it.
        EXPECT_EQ(tr(trMark("Placing Phase")), either("Rozstawianie", "Placing Phase"));
        const std::vector<std::string> point{"d2"};
        // The pattern is looked up before it is filled; "d2 is taken" would not be found in the
        // catalogue.
        EXPECT_EQ(trFilled("%s is taken", point), either("d2 jest zaj\xc4\x99ty", "d2 is taken"));
        struct Count {
            std::uint64_t n;
            const char* polishForm;
            const char* englishForm;
        };
        // At 22 the two rules part: Polish takes its second form, as for 3, and English its
        // plural. Zero takes the last form in both.
        for (const Count c :
             {Count{1, "%d pionek", "%d piece"}, Count{3, "%d pionki", "%d pieces"},
              Count{5, "%d pionk\xc3\xb3w", "%d pieces"}, Count{22, "%d pionki", "%d pieces"},
              Count{0, "%d pionk\xc3\xb3w", "%d pieces"}}) {
            SCOPED_TRACE(c.n);
            // Only the form is chosen here; the %d is still in the result, to be filled
            // afterwards.
            EXPECT_EQ(trCounted("%d piece", "%d pieces", c.n), either(c.polishForm, c.englishForm));
        }
    }
}

}  // namespace
}  // namespace Tolvane
