#include "language/kept_language.h"

#include <fstream>
#include <system_error>

namespace Tolvane {

namespace {

constexpr const char* FILE_NAME = "language";
// English is kept by its code, so that a kept choice of English differs from none.
constexpr std::string_view ENGLISH = "en";
constexpr std::size_t LONGEST_CODE = 16;

// A code as the catalogues are named: letters, then perhaps "_" and a region ("pt_BR").
bool isCode(std::string_view code) {
    if (code.empty() || code.size() > LONGEST_CODE) return false;
    for (const char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
    return code.front() != '_';
}

}  // namespace

std::filesystem::path configFolder(const ConfigPlaces& places) {
#ifdef _WIN32
    if (places.appData == nullptr || *places.appData == '\0') return {};
    return std::filesystem::path(places.appData) / "ninemen";
#else
    // The XDG base directories ask for an absolute path; any other is ignored.
    if (places.xdgConfigHome != nullptr && *places.xdgConfigHome == '/')
        return std::filesystem::path(places.xdgConfigHome) / "ninemen";
    if (places.home == nullptr || *places.home == '\0') return {};
    return std::filesystem::path(places.home) / ".config" / "ninemen";
#endif
}

std::optional<std::string> keptLanguage(const std::filesystem::path& folder) {
    if (folder.empty()) return std::nullopt;
    std::ifstream in(folder / FILE_NAME);
    std::string code;
    if (!std::getline(in, code)) return std::nullopt;
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!isCode(code)) return std::nullopt;
    return code == ENGLISH ? std::string() : code;
}

bool keepLanguage(const std::filesystem::path& folder, std::string_view code) {
    if (folder.empty() || !(code.empty() || isCode(code))) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream out(folder / FILE_NAME, std::ios::trunc);
    out << (code.empty() ? ENGLISH : code) << '\n';
    return static_cast<bool>(out.flush());
}

}  // namespace Tolvane
