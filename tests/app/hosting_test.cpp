// The game's own server for a friend on the local network serves the page, so that a phone
// joins by opening a link: the first folder of those given that holds a site.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_friends.h"

namespace Tolvane {
namespace {

// The whole response to a GET of `target` from 127.0.0.1:port, or what arrived within 10 s.
std::string get(unsigned short port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                response.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return response;
}

class Hosting : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("ninemen-hosting-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "site");
        std::filesystem::create_directories(folder_ / "no-site");  // a folder without a page
        std::ofstream(folder_ / "site" / "index.html") << PAGE;
        // The hosted games' database goes here, not into the person's own.
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder_);
    }

    // The response to GET / from a server hosted with these folders to look in.
    std::string pageHostedWith(const std::vector<std::filesystem::path>& sites) {
        const FriendService service = desktopFriendService(sites);
        std::string error;
        const std::optional<ServerAddress> address = service.host(error);
        if (!address) {
            ADD_FAILURE() << "no server hosted: " << error;
            return "";
        }
        return get(address->port, "/");
    }

    static constexpr const char* PAGE = "<!doctype html><title>Nine Men's Morris</title>";
    std::filesystem::path folder_;
};

TEST_F(Hosting, ServesThePageOfTheFirstFolderThatHoldsOne) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        bool served;
    };
    const std::vector<Case> cases{
        {"the first", {"site", "missing"}, true},
        {"past a missing folder and one without a page", {"missing", "no-site", "site"}, true},
        {"none", {"missing", "no-site"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::filesystem::path> sites;
        for (const std::string& name : c.folders)
            sites.push_back(folder_ / name);
        const std::string response = pageHostedWith(sites);
        ASSERT_FALSE(response.empty());
        if (c.served) {
            EXPECT_EQ(response.rfind("HTTP/1.1 200", 0), 0u) << response;
            EXPECT_NE(response.find(std::string("\r\n\r\n") + PAGE), std::string::npos) << response;
        } else {
            EXPECT_EQ(response.rfind("HTTP/1.1 404", 0), 0u) << response;
        }
    }
}

}  // namespace
}  // namespace Tolvane
