/*
 * Lists two folders fixed at build time, an empty first one being left out, and picks the first
 * that holds an index.html.
 */
#include "server/site_folder.h"

#include <system_error>

namespace Tolvane {

std::vector<std::filesystem::path> siteFolders() {
    std::vector<std::filesystem::path> folders;
    if (const std::filesystem::path source = NINEMEN_SOURCE_SITE; !source.empty())
        folders.push_back(source);
    folders.push_back(NINEMEN_INSTALLED_SITE);
    return folders;
}

std::optional<std::filesystem::path> findSite(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        // With the error_code, a folder that cannot be examined counts as holding no site instead
        // of throwing.
        if (std::filesystem::is_regular_file(folder / "index.html", error)) return folder;
    }
    return std::nullopt;
}

}  // namespace Tolvane
