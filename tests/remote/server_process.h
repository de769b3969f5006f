#pragma once

// The server program as a player runs it, in a process of its own on 127.0.0.1, for the tests
// that kill it or play through it from outside. NINEMEN_SERVER names the program.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace Tolvane::testing {

// A port that was free a moment ago, from the system.
inline unsigned short freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// Whether `port` on 127.0.0.1 can be listened on now, as the server listens: past the
// connections of an earlier server on it that are still closing (SO_REUSEADDR, as Asio sets).
inline bool portFree(unsigned short port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool free = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return free;
}

// The server program as a player runs it, in a process of its own.
class ServerProcess {
public:
    // `options` go after the address, database and site (a certificate and its key, say).
    ServerProcess(std::filesystem::path database, unsigned short port,
                  std::vector<std::string> options = {})
        : database_(std::move(database)), port_(port), options_(std::move(options)) {
        start();
    }
    ~ServerProcess() { kill(); }
    void start() {
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        const std::string database = database_.string();
        const std::string site = (database_.parent_path() / "no-site").string();
        std::vector<const char*> argv{NINEMEN_SERVER,   "--listen", listen.c_str(), "--database",
                                      database.c_str(), "--site",   site.c_str()};
        for (const std::string& option : options_)
            argv.push_back(option.c_str());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, NINEMEN_SERVER, nullptr, nullptr,
                              const_cast<char* const*>(argv.data()), environ),
                  0);
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    std::filesystem::path database_;
    unsigned short port_;
    std::vector<std::string> options_;
    pid_t pid_ = 0;
};

}  // namespace Tolvane::testing
