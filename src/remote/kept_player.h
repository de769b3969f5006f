#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the device keeps of its player between runs, beside the kept language in the game's
// configuration folder (language/kept_language.h): the name the lobby shows, and the server
// last played on, offered again as the default.
namespace Tolvane {

inline constexpr std::size_t LONGEST_PLAYER_NAME = 20;  // code points, as the server counts

// Whether `name` can be a player's name: 1 to 20 code points of letters, digits, spaces, '-'
// and '_', no space at either end. Letters beyond ASCII pass, as the server has the last word
// on which of them are letters.
bool isPlayerName(std::string_view name);

// The name kept in `folder`, or nothing where none is kept or the file holds no name.
std::optional<std::string> keptName(const std::filesystem::path& folder);
// Keeps `name` in `folder`, which it makes if need be; false for a name that cannot be one and
// where it cannot keep it.
bool keepName(const std::filesystem::path& folder, std::string_view name);

// The server's address as the player last typed it, or nothing where none is kept.
std::optional<std::string> keptServer(const std::filesystem::path& folder);
bool keepServer(const std::filesystem::path& folder, std::string_view address);

}  // namespace Tolvane
