/*
 * Keeps the player's name and the server's address between runs, each as the first line of its own
 * file in a folder the caller gives. Both are checked before writing and again after reading, so a
 * file changed by other means counts as nothing kept.
 */
#include "remote/kept_player.h"

#include <fstream>
#include <system_error>

#include "remote/server_address.h"
#include "rules/utf8.h"

namespace Tolvane {

namespace {

constexpr const char* NAME_FILE = "name";
constexpr const char* SERVER_FILE = "server";

bool isNameCharacter(char32_t c) {
    // Letters of other scripts pass; the replacement character, which stands for bytes that could
    // not be decoded, does not.
    if (c >= 0x80) return c != REPLACEMENT_CHARACTER;
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

// The file's first line, without a Windows line end.
std::optional<std::string> firstLine(const std::filesystem::path& folder, const char* file) {
    if (folder.empty()) return std::nullopt;
    std::ifstream in(folder / file);
    std::string line;
    // A missing file and an empty one both give nothing, while a blank first line gives an empty
    // string.
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool keepLine(const std::filesystem::path& folder, const char* file, std::string_view line) {
    if (folder.empty()) return false;
    std::error_code error;
    // Its error is not looked at: without the folder the file cannot open, and the result below is
    // false.
    std::filesystem::create_directories(folder, error);
    std::ofstream out(folder / file, std::ios::trunc);
    out << line << '\n';
    // Flushed before the test, so that a failed write is noticed here.
    return static_cast<bool>(out.flush());
}

}  // namespace

bool isPlayerName(std::string_view name) {
    // Length is counted in code points, not bytes: "é" as one code point counts once though it
    // takes two bytes.
    const std::u32string points = decodeUtf8(name);
    if (points.empty() || points.size() > LONGEST_PLAYER_NAME) return false;
    if (points.front() == U' ' || points.back() == U' ') return false;
    for (const char32_t c : points)
        if (!isNameCharacter(c)) return false;
    return true;
}

std::optional<std::string> keptName(const std::filesystem::path& folder) {
    std::optional<std::string> name = firstLine(folder, NAME_FILE);
    if (!name || !isPlayerName(*name)) return std::nullopt;
    return name;
}

bool keepName(const std::filesystem::path& folder, std::string_view name) {
    // The check comes first, so a refused name leaves the kept one untouched.
    return isPlayerName(name) && keepLine(folder, NAME_FILE, name);
}

std::optional<std::string> keptServer(const std::filesystem::path& folder) {
    std::optional<std::string> address = firstLine(folder, SERVER_FILE);
    // Parsing is only a test here; the caller gets the text as it was kept.
    if (!address || !readAddress(*address)) return std::nullopt;
    return address;
}

bool keepServer(const std::filesystem::path& folder, std::string_view address) {
    return readAddress(address).has_value() && keepLine(folder, SERVER_FILE, address);
}

}  // namespace Tolvane
