#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which language the player gets: the locale's variables as gettext reads them, the languages
// in turn for the menu's key, and each by its own name.
namespace Tolvane {

// The environment's variables that name a language, "" where one is unset.
struct LocaleVariables {
    std::string language;    // LANGUAGE: a list by preference, "de:fr"
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};

// The entries of a colon-separated list ("de:fr", as LANGUAGE and the build's list of
// catalogues are written), in order, empty ones left out.
std::vector<std::string> languageList(std::string_view list);

// The code among `available` to use, "" for English. LANGUAGE's entries are tried in order,
// each as given ("pt_BR") and by its language alone ("pt"), past those with no catalogue; then
// the first that is set of LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8" gives de). "C",
// "POSIX" and English (en) give English, and so does a language with no catalogue.
std::string chooseLanguage(const LocaleVariables& locale, std::span<const std::string> available);

// The language after `code` on the menu's key: English first, then `available` in order, then
// English again; a code not among them goes to English.
std::string nextLanguage(std::string_view code, std::span<const std::string> available);

// The language's name in itself ("Deutsch", "Français"), English for ""; the code itself where
// this list has no name for it.
std::string languageName(std::string_view code);

}  // namespace Tolvane
