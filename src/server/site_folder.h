#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace Tolvane {

// Where the page's site is looked for when none is named, in order: the source tree's built
// site (build/web/site, made by scripts/web-build.sh), then the installed one
// (share/ninemen/site under the install prefix, which the Debian package carries). The Debian
// package's programs have the installed one alone.
std::vector<std::filesystem::path> siteFolders();

// The first of `folders` that holds a site (its index.html); none when no folder does.
std::optional<std::filesystem::path> findSite(const std::vector<std::filesystem::path>& folders);

}  // namespace Tolvane
