// The name and the server the device keeps for its player: read back as kept, a name that
// cannot be one never kept nor read, in a folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "remote/kept_player.h"

namespace Tolvane {
namespace {

// Checks isPlayerName on its own, then the functions that keep and read a name and a server
// against real files in a folder named after the process. The fixture does not create that folder,
// so a test's first keepName or keepServer succeeds only if it can make the folder itself. The
// write helper plants text past those checks, which shows that reading judges the content again.
class KeptPlayer : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void write(const char* file, const std::string& text) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / file) << text;
    }
    const std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                          ("ninemen-kept-" + std::to_string(getpid())) / "ninemen";
};

TEST(PlayerName, TheLettersDigitsAndMarksTheServerTakes) {
    struct Case {
        const char* name;
        bool good;
    };
    // Length is counted in letters, not bytes: twenty pass and twenty-one fail. A space is good
    // inside a name but not at either end.
    const std::vector<Case> cases{
        {"Ann", true},
        {"Ann-Marie 2", true},
        {"x_y", true},
        {"Jürgen", true},
        {"Łucja", true},
        {"12345678901234567890", true},
        {"ŁŁŁŁŁŁŁŁŁŁŁŁŁŁŁŁŁŁŁŁ", true},  // twenty letters, forty bytes
        {"", false},
        {"123456789012345678901", false},
        {" Ann", false},
        {"Ann ", false},
        {"Ann!", false},
        {"a.b", false},
        {"tab\there", false},
        {"\xC3", false},  // a letter cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPlayerName(c.name), c.good);
    }
}

TEST_F(KeptPlayer, ANameKeptIsReadBackAndABadOneIsRefusedLeavingTheOld) {
    EXPECT_EQ(keptName(folder_), std::nullopt) << "nothing kept yet";
    ASSERT_TRUE(keepName(folder_, "Jürgen"));
    EXPECT_EQ(keptName(folder_), "Jürgen");
    EXPECT_FALSE(keepName(folder_, "Jürgen!"));
    EXPECT_FALSE(keepName(folder_, ""));
    EXPECT_EQ(keptName(folder_), "Jürgen");
    ASSERT_TRUE(keepName(folder_, "Ann"));
    EXPECT_EQ(keptName(folder_), "Ann");
}

TEST_F(KeptPlayer, AFileThatHoldsNoNameReadsAsNone) {
    // The leading space is not trimmed on reading, so " Ann" counts as no name.
    for (const std::string& text :
         {std::string("Ann!\n"), std::string(""), std::string(" Ann\n")}) {
        SCOPED_TRACE(text);
        write("name", text);
        EXPECT_EQ(keptName(folder_), std::nullopt);
    }
    // The carriage return has to go along with the newline, or the name would fail the check.
    write("name", "Ann\r\n");  // kept on Windows
    EXPECT_EQ(keptName(folder_), "Ann");
}

TEST_F(KeptPlayer, TheServerIsKeptAsTypedAndNoAddressIsNot) {
    EXPECT_EQ(keptServer(folder_), std::nullopt);
    ASSERT_TRUE(keepServer(folder_, "192.168.1.20:8080"));
    EXPECT_EQ(keptServer(folder_), "192.168.1.20:8080");
    EXPECT_FALSE(keepServer(folder_, "not an address!"));
    EXPECT_EQ(keptServer(folder_), "192.168.1.20:8080");
    // Well formed but for its port, which is above 65535, so the planted file reads as no server.
    write("server", "example.org:99999\n");
    EXPECT_EQ(keptServer(folder_), std::nullopt);
}

TEST(KeptPlayerWithoutAFolder, NothingIsKept) {
    // An empty path stands for having no folder: keeping reports false and reading finds nothing.
    EXPECT_FALSE(keepName({}, "Ann"));
    EXPECT_EQ(keptName({}), std::nullopt);
}

}  // namespace
}  // namespace Tolvane
