// The test client's WebSocket, compiled once for every test of the server over 127.0.0.1.

#include <chrono>
#include <optional>
#include <string>

#include "loopback_http.h"

namespace Tolvane::loopback {
namespace {

// Runs `ioc` until `done` or PATIENCE has passed; then cancels what is left.
bool runUntil(net::io_context& ioc, websocket::stream<beast::tcp_stream>& stream,
              const bool& done) {
    // A context that ran out of work stays stopped, and run_for would return at once without this.
    ioc.restart();
    ioc.run_for(PATIENCE);
    if (done) return true;
    beast::get_lowest_layer(stream).cancel();
    // The cancelled handlers still hold references to the caller's locals, so they are run here,
    // before the caller returns and those are gone.
    ioc.restart();
    ioc.run_for(std::chrono::seconds(1));
    return false;
}

}  // namespace

// ioc comes first: ws is built on it and must be destroyed before it.
struct Client::Socket {
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
};

Client::Client(unsigned short port) : socket_(std::make_unique<Socket>()) {
    auto& ws = socket_->ws;
    bool done = false;
    // done becomes true only if both the connect and the handshake succeed. A failed connect
    // queues nothing more, so the wait ends early.
    beast::get_lowest_layer(ws).async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
            if (ec) return;
            ws.async_handshake("127.0.0.1", "/ws",
                               [&](beast::error_code shaken) { done = !shaken; });
        });
    EXPECT_TRUE(runUntil(socket_->ioc, ws, done));
    // Each message goes out at once, so that a flood arrives as one.
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
}

// Defined here, where Socket is complete, as unique_ptr needs in order to delete it.
Client::~Client() = default;

void Client::send(const std::string& text) {
    beast::error_code ec;
    socket_->ws.write(net::buffer(text), ec);
}

std::optional<std::string> Client::nextText() {
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code result;
    socket_->ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        result = ec;
        // Set on an error too, as the wait is over either way; result tells the two apart.
        done = true;
    });
    if (!runUntil(socket_->ioc, socket_->ws, done) || result) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
}

ServerMessage Client::next(ServerKind kind) {
    // Reads up to eleven messages: ten others and the one wanted. A missing text ends the loop at
    // once, instead of waiting PATIENCE again.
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

}  // namespace Tolvane::loopback
