#include "app/desktop_language.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "language/catalogue_file.h"
#include "language/kept_language.h"
#include "language/language_choice.h"
#include "language/translate.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace Tolvane {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::filesystem::path programFile() {
#ifdef _WIN32
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return {};
    return std::filesystem::path(name);
#else
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
#endif
}

// Where the catalogues may be: the build tree's, when the program runs from it, so that a
// build shows its own texts; then the installed ones, beside the program on Windows
// (locale\<code>\LC_MESSAGES\ninemen.mo), under the install prefix elsewhere.
std::vector<std::filesystem::path> catalogueFolders() {
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path program = programFile();
#ifdef NINEMEN_BUILD_TREE
    const std::string tree = std::filesystem::path(NINEMEN_BUILD_TREE).lexically_normal().string();
    if (program.lexically_normal().string().starts_with(tree))
        folders.emplace_back(NINEMEN_LOCALE_BUILD_DIR);
#endif
#ifdef _WIN32
    if (!program.empty()) folders.push_back(program.parent_path() / "locale");
#else
    folders.emplace_back(NINEMEN_LOCALE_INSTALL_DIR);
#endif
    return folders;
}

std::vector<std::string> languages() {
    return languageList(NINEMEN_LANGUAGES);
}

std::filesystem::path configuration() {
    const ConfigPlaces places{std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"),
                              std::getenv("APPDATA")};
    return configFolder(places);
}

// Puts the catalogue of `code` in use; false, leaving the language as it was, where none is
// found.
bool useLanguage(const std::string& code, const std::vector<std::filesystem::path>& folders) {
    if (code.empty()) {
        useCatalogue(nullptr);
        return true;
    }
    std::shared_ptr<const Catalogue> catalogue = loadCatalogue(code, folders);
    if (!catalogue) return false;
    useCatalogue(std::move(catalogue));
    return true;
}

}  // namespace

LanguageService desktopLanguageService() {
    const std::vector<std::filesystem::path> folders = catalogueFolders();
    LanguageService service;
    service.codes = languages();
    // The locale may also name the tests' pseudo-language, which the menu's key never offers.
    std::vector<std::string> named = service.codes;
    named.emplace_back("qps");
    const LocaleVariables locale{variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"),
                                 variable("LANG")};
    const std::string chosen =
        keptLanguage(configuration()).value_or(chooseLanguage(locale, named));
    // English where the catalogue chosen cannot be had.
    service.current = useLanguage(chosen, folders) ? chosen : "";
    service.use = [folders](const std::string& code) {
        if (!useLanguage(code, folders)) return false;
        keepLanguage(configuration(), code);
        return true;
    };
    return service;
}

}  // namespace Tolvane
