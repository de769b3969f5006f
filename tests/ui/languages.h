#pragma once

// The languages the game speaks, for tests that check every text in each: English and those of
// po/LINGUAS, their catalogues as the build compiled them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "language/catalogue_file.h"
#include "language/language_choice.h"
#include "language/translate.h"

namespace Tolvane::languages {

// "" for English first, then po/LINGUAS in order.
inline std::vector<std::string> all() {
    std::vector<std::string> codes = languageList(NINEMEN_LANGUAGES);
    codes.insert(codes.begin(), "");
    return codes;
}

// Puts the language of `code` in use; false where its catalogue cannot be read.
inline bool use(const std::string& code) {
    if (code.empty()) {
        useCatalogue(nullptr);
        return true;
    }
    const std::vector<std::filesystem::path> folders{NINEMEN_LOCALE_BUILD_DIR};
    auto catalogue = loadCatalogue(code, folders);
    if (!catalogue) return false;
    useCatalogue(std::move(catalogue));
    return true;
}

// A test run in every language, the catalogue in use during its body; English again after.
class EveryLanguage : public ::testing::Test {
protected:
    void TearDown() override { useCatalogue(nullptr); }
};

}  // namespace Tolvane::languages
