#pragma once

// The server over 127.0.0.1 for the tests: a folder with its site and database, the server on its
// own thread, and a WebSocket client whose every wait is bounded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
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

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;

using tcp = net::ip::tcp;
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

// Runs `ioc` until `done` or PATIENCE has passed; then cancels what is left.
template <class Stream>
inline bool runUntil(net::io_context& ioc, Stream& stream, const bool& done) {
    ioc.restart();
    ioc.run_for(PATIENCE);
    if (done) return true;
    beast::get_lowest_layer(stream).cancel();
    ioc.restart();
    ioc.run_for(std::chrono::seconds(1));
    return false;
}

inline http::response<http::string_body> fetch(unsigned short port, http::verb verb,
                                               const char* target,
                                               const char* acceptEncoding = nullptr) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(PATIENCE);
    http::request<http::empty_body> request{verb, target, 11};
    request.set(http::field::host, "127.0.0.1");
    if (acceptEncoding != nullptr) request.set(http::field::accept_encoding, acceptEncoding);
    http::response_parser<http::string_body> parser;
    parser.skip(verb == http::verb::head);
    beast::flat_buffer buffer;
    stream.async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
            if (ec) return;
            http::async_write(stream, request, [&](beast::error_code, std::size_t) {
                http::async_read(stream, buffer, parser, [](beast::error_code, std::size_t) {});
            });
        });
    ioc.run();
    return parser.release();
}

// A player or watcher: a WebSocket to the server.
class Client {
public:
    explicit Client(unsigned short port) : ws_(ioc_) {
        bool done = false;
        beast::get_lowest_layer(ws_).async_connect(
            tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
                if (ec) return;
                ws_.async_handshake("127.0.0.1", "/ws",
                                    [&](beast::error_code shaken) { done = !shaken; });
            });
        EXPECT_TRUE(runUntil(ioc_, ws_, done));
        // Each message goes out at once, so that a flood arrives as one.
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
    }

    void send(const std::string& text) {
        beast::error_code ec;
        ws_.write(net::buffer(text), ec);
    }
    void send(const ClientMessage& m) { send(protocol::writeClient(m)); }

    // The next message as text; nothing once the connection is closed or nothing comes in time.
    std::optional<std::string> nextText() {
        beast::flat_buffer buffer;
        bool done = false;
        beast::error_code result;
        ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
            result = ec;
            done = true;
        });
        if (!runUntil(ioc_, ws_, done) || result) return std::nullopt;
        return beast::buffers_to_string(buffer.data());
    }

    // The next message of `kind`, passing over up to ten others.
    ServerMessage next(ServerKind kind) {
        for (int skipped = 0; skipped <= 10; ++skipped) {
            const std::optional<std::string> text = nextText();
            if (!text) break;
            const protocol::ServerReading reading = protocol::readServer(*text);
            EXPECT_TRUE(reading.message) << *text << ": " << reading.error;
            if (reading.message && reading.message->kind == kind) return *reading.message;
        }
        ADD_FAILURE() << "no " << protocol::kindName(kind) << " came";
        return {};
    }

private:
    net::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_;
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
