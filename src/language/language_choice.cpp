/*
 * Turns locale variables into the code of an available catalogue, with "" standing for English
 * throughout. chooseLanguage splits LANGUAGE with languageList and asks catalogueFor about each
 * entry until one answers, then falls back to a single locale variable; LC_ALL "sv_SE" without a
 * Swedish catalogue therefore gives English even if LANG is "de_DE". nextLanguage and languageName
 * use the same codes and keep no state.
 */
#include "language/language_choice.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace Tolvane {

namespace {

// An entry as the locale writes it, "de_DE.UTF-8@euro", without its codeset and modifier.
std::string_view bare(std::string_view entry) {
    return entry.substr(0, entry.find_first_of(".@"));
}

bool english(std::string_view code) {
    return code == "C" || code == "POSIX" || code == "en" || code.starts_with("en_");
}

// The catalogue for one locale entry: as given, then by its language; English is "".
std::optional<std::string> catalogueFor(std::string_view entry,
                                        std::span<const std::string> available) {
    const std::string_view code = bare(entry);
    // Tested after the codeset is gone, so "C.UTF-8" counts as "C"; in a list such as "en:de"
    // English thus wins.
    if (english(code)) return std::string();
    const auto has = [&](std::string_view c) {
        return std::find(available.begin(), available.end(), c) != available.end();
    };
    if (has(code)) return std::string(code);
    const std::string_view language = code.substr(0, code.find('_'));
    if (!language.empty() && has(language)) return std::string(language);
    // Unlike the "" of English, this lets the search of LANGUAGE go on: with only de available,
    // "sv:de" reaches de.
    return std::nullopt;
}

}  // namespace

std::vector<std::string> languageList(std::string_view list) {
    std::vector<std::string> entries;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // A colon at the front marks an empty entry; npos, for the last one, makes substr take all
        // that is left.
        if (colon != 0) entries.emplace_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return entries;
}

std::string chooseLanguage(const LocaleVariables& locale, std::span<const std::string> available) {
    for (const std::string& entry : languageList(locale.language))
        if (auto found = catalogueFor(entry, available)) return *found;
    // The locale: the first of these that is set, as the C library reads it.
    for (const std::string* variable : {&locale.lcAll, &locale.lcMessages, &locale.lang})
        if (!variable->empty()) return catalogueFor(*variable, available).value_or("");
    return "";
}

std::string nextLanguage(std::string_view code, std::span<const std::string> available) {
    if (code.empty()) return available.empty() ? "" : available.front();
    const auto at = std::find(available.begin(), available.end(), code);
    // The end test comes first, since end() + 1 must not be formed.
    if (at == available.end() || at + 1 == available.end()) return "";
    return *(at + 1);
}

std::string languageName(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> NAMES{{
        {"", "English"},
        {"de", "Deutsch"},
        {"fr", "Français"},
        {"nl", "Nederlands"},
        {"pl", "Polski"},
        {"it", "Italiano"},
        {"es", "Español"},
    }};
    for (const auto& [c, name] : NAMES)
        if (c == code) return std::string(name);
    return std::string(code);
}

}  // namespace Tolvane
