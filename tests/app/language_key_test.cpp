// The menu's L: each press goes to the next language the shell offers, past one whose catalogue
// cannot be had, and back to English after the last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/nine_men_morris.h"

namespace Tolvane {
namespace {

TEST(LanguageKey, EachPressGoesToTheNextLanguagePastOneThatCannotBeHad) {
    NineMenMorris app;
    std::vector<std::string> asked;
    app.setLanguageService({{"de", "xx", "fr"}, "", [&asked](const std::string& code) {
                                asked.push_back(code);
                                return code != "xx";
                            }});
    for (const unsigned char key : {'L', 'l', 'L', 'L'})
        app.keyboard(key, 0, 0);
    const std::vector<std::string> expected{"de", "xx", "fr", "", "de"};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(app.record(), "") << "the key starts no match";
}

}  // namespace
}  // namespace Tolvane
