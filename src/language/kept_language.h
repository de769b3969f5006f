#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The language a player chose on the menu, kept in a file of the user's configuration folder
// for the next start, where it wins over the locale.
namespace Tolvane {

// The environment's variables that name the configuration folder, nullptr where one is unset.
struct ConfigPlaces {
    const char* xdgConfigHome = nullptr;  // XDG_CONFIG_HOME
    const char* home = nullptr;           // HOME
    const char* appData = nullptr;        // APPDATA, on Windows
};

// The game's configuration folder: %APPDATA%\ninemen on Windows; elsewhere
// $XDG_CONFIG_HOME/ninemen, or ~/.config/ninemen where that is unset or not absolute. Empty
// when the environment names no folder.
std::filesystem::path configFolder(const ConfigPlaces& places);

// The code kept in `folder` ("" for English), or nothing where none is kept or the file holds
// no language code.
std::optional<std::string> keptLanguage(const std::filesystem::path& folder);
// Keeps `code` ("" for English) in `folder`, which it makes if need be; false where it cannot.
bool keepLanguage(const std::filesystem::path& folder, std::string_view code);

}  // namespace Tolvane
