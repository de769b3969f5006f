#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "server/server.h"

namespace Tolvane {

// What ninemen-server's command line asks for.
struct CommandLine {
    ServerOptions server;
    std::filesystem::path database;  // SQLite's file
    std::string databaseUri;         // a PostgreSQL database instead, when given
    bool help = false;
    std::string error;  // empty when the line was read
};

// Reads the arguments after the program's name; the defaults come from the environment's
// XDG_DATA_HOME and HOME (either may be null) and the site from `defaultSite`.
CommandLine readCommandLine(std::span<const std::string_view> args, const char* xdgDataHome,
                            const char* home, const std::filesystem::path& defaultSite);

extern const char* const USAGE;

}  // namespace Tolvane
