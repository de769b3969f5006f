// Which language the desktop takes from the locale, the menu key's round of the languages, and
// the choice kept in the configuration folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "language/kept_language.h"
#include "language/language_choice.h"

namespace Tolvane {
namespace {

// Catalogues on offer in the locale rows. Only Portuguese carries a region, so pt_BR matches as it
// stands while de_CH has to fall back to "de". There is no "en" entry: English is the empty code.
const std::vector<std::string> AVAILABLE{"de", "fr", "pt_BR", "qps"};

TEST(LanguageChoice, TheLocaleNamesTheLanguage) {
    struct Case {
        const char* name;
        LocaleVariables locale;
        const char* expected;
    };
    // The four strings are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order, and an empty one
    // counts as unset. The first of the last three that is set decides alone: LC_ALL=C.UTF-8 gives
    // English even with LANG=de_DE.UTF-8. LANGUAGE comes before them and is a list: in
    // "sv:nl_BE:fr:de" neither sv nor nl has a catalogue, so "fr" is taken. English in that list
    // ends the search, so "en_GB:de" gives "" and not "de".
    const std::vector<Case> cases{
        {"nothing set", {}, ""},
        {"LANG with its codeset", {"", "", "", "de_DE.UTF-8"}, "de"},
        {"LANG with a modifier", {"", "", "", "fr_FR@euro"}, "fr"},
        {"LANG alone", {"", "", "", "fr"}, "fr"},
        {"LC_MESSAGES over LANG", {"", "", "fr_CA.UTF-8", "de_DE.UTF-8"}, "fr"},
        {"LC_ALL over LC_MESSAGES", {"", "de_AT.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8"}, "de"},
        {"LANGUAGE over LC_ALL", {"fr", "de_DE.UTF-8", "", ""}, "fr"},
        {"LANGUAGE's first with a catalogue", {"sv:nl_BE:fr:de", "", "", ""}, "fr"},
        {"a region's own catalogue", {"pt_BR:de", "", "", ""}, "pt_BR"},
        {"a region without its own", {"de_CH", "", "", ""}, "de"},
        {"LANGUAGE with nothing available, then the locale",
         {"sv:fi", "", "", "fr_FR.UTF-8"},
         "fr"},
        {"empty entries in LANGUAGE", {"::de", "", "", ""}, "de"},
        {"C", {"", "", "", "C"}, ""},
        {"C with its codeset", {"", "C.UTF-8", "", "de_DE.UTF-8"}, ""},
        {"POSIX", {"", "", "POSIX", "fr_FR.UTF-8"}, ""},
        {"English first in LANGUAGE", {"en_GB:de", "", "", ""}, ""},
        {"a language with no catalogue", {"", "", "", "sv_SE.UTF-8"}, ""},
        {"the tests' pseudo-language", {"qps", "", "", "C"}, "qps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseLanguage(c.locale, AVAILABLE), c.expected);
    }
}

TEST(LanguageChoice, AColonListGivesItsEntriesInOrder) {
    struct Case {
        const char* list;
        std::vector<std::string> entries;
    };
    // Empty entries are dropped wherever they stand, at the start, between two colons or at the
    // end, so ":de::fr:" gives two entries and ":" gives none. The order is kept because it is the
    // order of preference.
    const Case cases[] = {
        {"", {}},
        {"de", {"de"}},
        {"de:fr:nl", {"de", "fr", "nl"}},
        {"pt_BR:pt", {"pt_BR", "pt"}},
        {":de::fr:", {"de", "fr"}},
        {":", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(languageList(c.list), c.entries);
    }
}

TEST(LanguageChoice, TheMenuKeyGoesRoundEveryLanguageOnce) {
    const std::vector<std::string> codes{"de", "fr", "nl", "pl", "it", "es"};
    std::vector<std::string> seen;
    // Empty is English, where the round starts and where it must end.
    std::string code;
    // The body has to run before the test, since the starting code is already the empty one that
    // ends the loop. The bound on the size stops a round that never returns to English: with six
    // codes a right round gives 7 entries, and a wrong one is cut off at 8, which then differs
    // from the expected list.
    do {
        code = nextLanguage(code, codes);
        seen.push_back(code);
    } while (!code.empty() && seen.size() <= codes.size() + 1);
    std::vector<std::string> expected = codes;
    expected.emplace_back("");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(nextLanguage("sv", codes), "") << "a language not among them goes to English";
    EXPECT_EQ(nextLanguage("", {}), "") << "with no catalogue, English stays";
}

TEST(LanguageChoice, EachLanguageByItsOwnName) {
    struct Case {
        const char* code;
        const char* name;
    };
    // A code without a name of its own, here "qps", is shown as the code itself.
    for (const Case c : {Case{"", "English"}, Case{"de", "Deutsch"}, Case{"fr", "Français"},
                         Case{"nl", "Nederlands"}, Case{"pl", "Polski"}, Case{"it", "Italiano"},
                         Case{"es", "Español"}, Case{"qps", "qps"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(languageName(c.code), c.name);
    }
}

TEST(KeptLanguage, TheConfigurationFolder) {
    struct Case {
        const char* name;
        // In the order XDG_CONFIG_HOME, HOME, APPDATA; a null pointer is a variable that is not
        // set.
        ConfigPlaces places;
        std::filesystem::path expected;
    };
    // Each platform's rows include one that sets only the other platform's variables and expects
    // an empty path, so those must not be used as a fallback. Elsewhere than on Windows, an
    // XDG_CONFIG_HOME that is empty or relative is passed over for HOME, as if it were not set.
    const std::vector<Case> cases{
#ifdef _WIN32
        {"APPDATA",
         {nullptr, nullptr, "C:\\Users\\Ann\\AppData\\Roaming"},
         std::filesystem::path("C:\\Users\\Ann\\AppData\\Roaming") / "ninemen"},
        {"no APPDATA", {"/xdg", "/home/ann", nullptr}, {}},
#else
        {"XDG_CONFIG_HOME", {"/xdg", "/home/ann", nullptr}, "/xdg/ninemen"},
        {"HOME alone", {nullptr, "/home/ann", nullptr}, "/home/ann/.config/ninemen"},
        {"an empty XDG_CONFIG_HOME", {"", "/home/ann", nullptr}, "/home/ann/.config/ninemen"},
        {"a relative XDG_CONFIG_HOME", {"xdg", "/home/ann", nullptr}, "/home/ann/.config/ninemen"},
        {"neither", {nullptr, nullptr, "C:\\AppData"}, {}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(configFolder(c.places), c.expected);
    }
}

// Gives each test a folder path that does not exist yet, so that keeping a language has to create
// it along with its parent.
class KeptLanguageFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("ninemen-kept-" + std::to_string(::getpid())) / "config" / "ninemen";
        // Two parents up from ".../ninemen-kept-<pid>/config/ninemen" is the test's own root, so
        // the whole tree goes and the temporary directory itself stays. Anything left by an
        // earlier process with the same id would break the "nothing kept yet" check; a missing
        // folder is no error to remove_all.
        std::filesystem::remove_all(folder_.parent_path().parent_path());
    }
    void TearDown() override { std::filesystem::remove_all(folder_.parent_path().parent_path()); }

    std::filesystem::path folder_;
};

TEST_F(KeptLanguageFile, AChoiceKeptIsReadBackAndAnotherReplacesIt) {
    EXPECT_FALSE(keptLanguage(folder_).has_value()) << "nothing kept yet";
    // English stands among the codes because choosing it must be remembered as a choice. "fr"
    // comes after the longer "pt_BR", so a write that left the old file's tail behind would show.
    for (const char* code : {"de", "", "pt_BR", "fr"}) {
        SCOPED_TRACE(*code == '\0' ? "English" : code);
        ASSERT_TRUE(keepLanguage(folder_, code));  // the folder made the first time
        // An empty optional never equals a string, not even "", so English read back is told apart
        // from nothing kept.
        EXPECT_EQ(keptLanguage(folder_), code);
    }
}

TEST_F(KeptLanguageFile, AFileThatHoldsNoLanguageIsIgnored) {
    // An ofstream does not create folders; without this the writes below would fail and each row
    // would pass for want of a file.
    std::filesystem::create_directories(folder_);
    // An empty file and a bare line end count as no choice, so English, which the test above reads
    // back as "", cannot be stored that way. The other rows are a path, two words, a leading
    // underscore, a code of 40 letters and a letter outside ASCII.
    for (const std::string& contents :
         std::vector<std::string>{"", "\n", "../../etc", "de fr\n", "_x\n",
                                  std::string(40, 'a') + "\n", "d\xc3\xa9\n"}) {
        SCOPED_TRACE(contents);
        // The stream is a temporary, closed at the end of this statement, so the contents are on
        // file before they are read back.
        std::ofstream(folder_ / "language", std::ios::trunc) << contents;
        EXPECT_FALSE(keptLanguage(folder_).has_value());
    }
    std::ofstream(folder_ / "language", std::ios::trunc) << "nl\r\n";
    EXPECT_EQ(keptLanguage(folder_), "nl") << "a line ended as on Windows";
    EXPECT_FALSE(keepLanguage(folder_, "../x")) << "only a language's code is kept";
    EXPECT_FALSE(keepLanguage({}, "de")) << "no folder";
}

}  // namespace
}  // namespace Tolvane
