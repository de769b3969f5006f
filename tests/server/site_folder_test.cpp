// Where a server finds the page when none is named: the first folder that holds an index.html.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "server/site_folder.h"

namespace Tolvane {
namespace {

TEST(SiteFolder, TheFirstFolderThatHoldsAPageIsChosen) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ninemen-sites-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    for (const char* name : {"a", "b", "empty", "named-so"})
        std::filesystem::create_directories(root / name);
    std::ofstream(root / "a" / "index.html") << "a";
    std::ofstream(root / "b" / "index.html") << "b";
    // A folder, not a file, of the page's name.
    std::filesystem::create_directories(root / "named-so" / "index.html");
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::optional<std::string> found;
    };
    const std::vector<Case> cases{
        {"the first", {"a", "b"}, "a"},
        {"past a missing one", {"missing", "b", "a"}, "b"},
        {"past one without a page", {"empty", "named-so", "a"}, "a"},
        {"none", {"missing", "empty", "named-so"}, std::nullopt},
        {"no folders", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::filesystem::path> folders;
        for (const std::string& name : c.folders)
            folders.push_back(root / name);
        const std::optional<std::filesystem::path> found = findSite(folders);
        EXPECT_EQ(found, c.found ? std::optional(root / *c.found) : std::nullopt);
    }
    std::filesystem::remove_all(root);
}

// The source tree's built site comes before the installed one, which lies under the install
// prefix's data folder; the Debian layout's programs have the installed one alone.
TEST(SiteFolder, TheSourceTreesSiteBeforeTheInstalledOne) {
    const std::vector<std::filesystem::path> folders = siteFolders();
#ifdef NINEMEN_DEBIAN_LAYOUT
    ASSERT_EQ(folders.size(), 1u);
#else
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], std::filesystem::path(NINEMEN_SOURCE_DIR) / "build/web/site");
#endif
    const std::filesystem::path& installed = folders.back();
    EXPECT_EQ(installed, std::filesystem::path(NINEMEN_INSTALL_DATADIR) / "ninemen/site");
    EXPECT_TRUE(installed.is_absolute());
}

}  // namespace
}  // namespace Tolvane
