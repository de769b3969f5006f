#include "remote/websocket_link.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange unincluded

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace Tolvane {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Stream = websocket::stream<beast::tcp_stream>;
using namespace std::chrono_literals;

// Everything runs on the link's own thread, but send() and take(), which lock newsLock_ or post.
struct WebSocketLink::Impl {
    static constexpr auto FIRST_PAUSE = 250ms;
    static constexpr auto LONGEST_PAUSE = 8s;

    explicit Impl(ServerAddress a) : address(std::move(a)) {}

    void connect() {
        const unsigned attempt = ++generation;
        auto ws = std::make_shared<Stream>(io);
        resolver.async_resolve(
            address.host, std::to_string(address.port),
            [this, ws, attempt](beast::error_code ec, const tcp::resolver::results_type& found) {
                if (ec) return lost(attempt);
                beast::get_lowest_layer(*ws).expires_after(5s);
                beast::get_lowest_layer(*ws).async_connect(
                    found, [this, ws, attempt](beast::error_code ec, const tcp::endpoint&) {
                        if (ec) return lost(attempt);
                        handshake(ws, attempt);
                    });
            });
    }

    void handshake(const std::shared_ptr<Stream>& ws, unsigned attempt) {
        beast::get_lowest_layer(*ws).expires_never();
        ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        const std::string host = address.host + ":" + std::to_string(address.port);
        ws->async_handshake(host, "/ws", [this, ws, attempt](beast::error_code ec) {
            if (ec) return lost(attempt);
            stream = ws;
            pause = FIRST_PAUSE;
            tell({LinkNews::Kind::OPENED});
            read(attempt);
            flush(attempt);
        });
    }

    void read(unsigned attempt) {
        stream->async_read(buffer, [this, attempt](beast::error_code ec, std::size_t) {
            if (ec) return lost(attempt);
            tell({LinkNews::Kind::MESSAGE, beast::buffers_to_string(buffer.data())});
            buffer.consume(buffer.size());
            read(attempt);
        });
    }

    // Writes the queued messages one at a time, as a WebSocket stream allows.
    void flush(unsigned attempt) {
        if (!stream || writing || outbox.empty()) return;
        writing = true;
        stream->text(true);
        stream->async_write(net::buffer(outbox.front()),
                            [this, attempt](beast::error_code ec, std::size_t) {
                                writing = false;
                                if (ec) return lost(attempt);
                                outbox.pop_front();
                                flush(attempt);
                            });
    }

    // The connection of `attempt` failed; a later one's handlers carry on alone.
    void lost(unsigned attempt) {
        if (attempt != generation) return;
        ++generation;
        if (stream) {
            beast::error_code ignored;
            beast::get_lowest_layer(*stream).socket().close(ignored);
            stream.reset();
            tell({LinkNews::Kind::CLOSED});
        }
        writing = false;
        outbox.clear();
        buffer.consume(buffer.size());
        retry.expires_after(pause);
        pause = std::min<std::chrono::milliseconds>(pause * 2, LONGEST_PAUSE);
        retry.async_wait([this](beast::error_code ec) {
            if (!ec) connect();
        });
    }

    void tell(LinkNews news) {
        std::lock_guard lock(newsLock);
        this->news.push_back(std::move(news));
    }

    ServerAddress address;
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    tcp::resolver resolver{io};
    net::steady_timer retry{io};
    std::shared_ptr<Stream> stream;  // while connected
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    bool writing = false;
    unsigned generation = 0;  // counts connections tried, so stale handlers can tell
    std::chrono::milliseconds pause = FIRST_PAUSE;
    // Guards news: the link's thread adds to it, the event thread takes it.
    std::mutex newsLock;
    std::vector<LinkNews> news;
    std::thread thread;
};

WebSocketLink::WebSocketLink(ServerAddress address)
    : impl_(std::make_unique<Impl>(std::move(address))) {
    net::post(impl_->io, [impl = impl_.get()] { impl->connect(); });
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

WebSocketLink::~WebSocketLink() {
    impl_->io.stop();
    impl_->thread.join();
}

void WebSocketLink::send(std::string text) {
    net::post(impl_->io, [impl = impl_.get(), text = std::move(text)]() mutable {
        if (!impl->stream) return;  // no connection: the next one takes the seat again
        impl->outbox.push_back(std::move(text));
        impl->flush(impl->generation);
    });
}

std::vector<LinkNews> WebSocketLink::take() {
    std::lock_guard lock(impl_->newsLock);
    return std::exchange(impl_->news, {});
}

}  // namespace Tolvane
