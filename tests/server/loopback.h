#pragma once

// The server over 127.0.0.1 for the tests: a folder with its site and database, the server on its
// own thread, and a WebSocket client whose every wait is bounded. The client's WebSocket lives in
// loopback.cpp, so that a test that speaks only messages compiles none of Beast's templates
// (loopback_http.h has them for the tests of HTTP).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "server/random_source.h"
#include "server/server.h"
#include "server/sqlite_store.h"

namespace Tolvane::loopback {

using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

inline constexpr auto PATIENCE = std::chrono::seconds(10);

// A folder with a site and a database, removed afterwards.
class Folder {
public:
    Folder() {
        path_ = std::filesystem::temp_directory_path() /
                ("ninemen-server-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "site");
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// The server on its own thread, on a port the system chose, with its database in `folder`.
class RunningServer {
public:
    explicit RunningServer(const Folder& folder, ServerOptions options = {}) {
        std::string error;
        store_ = SqliteStore::open((folder.path() / "games.sqlite").string(), error);
        EXPECT_TRUE(store_) << error;
        options.port = 0;
        options.site = folder.path() / "site";
        server_ = std::make_unique<Server>(options, *store_, random_);
        EXPECT_TRUE(server_->start(error)) << error;
        thread_ = std::thread([this] { server_->run(); });
    }
    ~RunningServer() {
        server_->stop();
        thread_.join();
    }
    unsigned short port() const { return server_->port(); }

private:
    std::unique_ptr<SqliteStore> store_;
    SystemRandom random_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

// A player or watcher: a WebSocket to the server.
class Client {
public:
    explicit Client(unsigned short port);
    ~Client();

    void send(const std::string& text);
    void send(const ClientMessage& m) { send(protocol::writeClient(m)); }

    // The next message as text; nothing once the connection is closed or nothing comes in time.
    std::optional<std::string> nextText();

    // The next message of `kind`, passing over up to ten others.
    ServerMessage next(ServerKind kind);

private:
    struct Socket;
    std::unique_ptr<Socket> socket_;
};

inline ClientMessage seatAction(ClientKind kind, const ServerMessage& seat) {
    ClientMessage m;
    m.kind = kind;
    m.code = seat.code;
    m.token = seat.token;
    return m;
}

inline ClientMessage turn(const ServerMessage& seat, int number, const char* text) {
    ClientMessage m = seatAction(ClientKind::TURN, seat);
    m.number = number;
    m.turn = text;
    return m;
}

}  // namespace Tolvane::loopback
