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
#ifdef NINEMEN_TLS
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#endif

namespace Tolvane {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// What the link's two kinds of connection share. Everything runs on the link's own thread, but
// send() and take(), which lock newsLock or post.
struct WebSocketLink::Impl {
    static constexpr auto FIRST_PAUSE = 250ms;
    static constexpr auto LONGEST_PAUSE = 8s;

    explicit Impl(ServerAddress a) : address(std::move(a)) {}
    virtual ~Impl() = default;
    // Starts a connection; each loss starts the next after a pause.
    virtual void connect() = 0;
    // Queues `text` on the connection, if there is one.
    virtual void queue(std::string text) = 0;

    void tell(LinkNews news) {
        std::lock_guard lock(newsLock);
        this->news.push_back(std::move(news));
    }

    ServerAddress address;
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    // Guards news: the link's thread adds to it, the event thread takes it.
    std::mutex newsLock;
    std::vector<LinkNews> news;
    std::thread thread;
};

namespace {

// A connection over TCP alone.
struct Plain {
    using Stream = websocket::stream<beast::tcp_stream>;
    struct Context {};
    static std::shared_ptr<Stream> open(net::io_context& io, Context&) {
        return std::make_shared<Stream>(io);
    }
    template <class Done>
    static void secure(Stream&, const std::string&, Done&& done) {
        done(beast::error_code{});
    }
};

#ifdef NINEMEN_TLS
// A connection over TLS: the system's certificate authorities (or SSL_CERT_FILE's), the host's
// name sent (SNI), and the server's certificate checked against it.
struct Tls {
    using Stream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
    struct Context {
        Context() {
            tls.set_default_verify_paths();
            tls.set_verify_mode(net::ssl::verify_peer);
        }
        net::ssl::context tls{net::ssl::context::tls_client};
    };
    static std::shared_ptr<Stream> open(net::io_context& io, Context& context) {
        return std::make_shared<Stream>(io, context.tls);
    }
    template <class Done>
    static void secure(Stream& ws, const std::string& host, Done&& done) {
        auto& layer = ws.next_layer();
        if (!SSL_set_tlsext_host_name(layer.native_handle(), host.c_str()))
            return done(beast::error_code(net::error::invalid_argument));
        layer.set_verify_callback(net::ssl::host_name_verification(host));
        layer.async_handshake(net::ssl::stream_base::client, std::forward<Done>(done));
    }
};
#endif

// A link's connections of one kind, one at a time, each tried again after its loss.
template <class Kind>
struct Connection final : WebSocketLink::Impl {
    using Stream = typename Kind::Stream;

    explicit Connection(ServerAddress a) : Impl(std::move(a)) {}

    void connect() override {
        const unsigned attempt = ++generation;
        auto ws = Kind::open(io, context);
        resolver.async_resolve(
            address.host, std::to_string(address.port),
            [this, ws, attempt](beast::error_code ec, const tcp::resolver::results_type& found) {
                if (ec) return lost(attempt);
                beast::get_lowest_layer(*ws).expires_after(5s);
                beast::get_lowest_layer(*ws).async_connect(
                    found, [this, ws, attempt](beast::error_code ec, const tcp::endpoint&) {
                        if (ec) return lost(attempt);
                        Kind::secure(*ws, address.host, [this, ws, attempt](beast::error_code ec) {
                            if (ec) return lost(attempt);
                            handshake(ws, attempt);
                        });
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

    void queue(std::string text) override {
        if (!stream) return;  // no connection: the next one takes the seat again
        outbox.push_back(std::move(text));
        flush(generation);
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

    typename Kind::Context context;
    tcp::resolver resolver{io};
    net::steady_timer retry{io};
    std::shared_ptr<Stream> stream;  // while connected
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    bool writing = false;
    unsigned generation = 0;  // counts connections tried, so stale handlers can tell
    std::chrono::milliseconds pause = FIRST_PAUSE;
};

}  // namespace

WebSocketLink::WebSocketLink(ServerAddress address) {
#ifdef NINEMEN_TLS
    if (address.secure) impl_ = std::make_unique<Connection<Tls>>(std::move(address));
#endif
    // A build without TLS never gets a secure address (supportsTls() is false).
    if (!impl_) impl_ = std::make_unique<Connection<Plain>>(std::move(address));
    net::post(impl_->io, [impl = impl_.get()] { impl->connect(); });
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

WebSocketLink::~WebSocketLink() {
    impl_->io.stop();
    impl_->thread.join();
}

void WebSocketLink::send(std::string text) {
    net::post(impl_->io, [impl = impl_.get(), text = std::move(text)]() mutable {
        impl->queue(std::move(text));
    });
}

std::vector<LinkNews> WebSocketLink::take() {
    std::lock_guard lock(impl_->newsLock);
    return std::exchange(impl_->news, {});
}

bool WebSocketLink::supportsTls() {
#ifdef NINEMEN_TLS
    return true;
#else
    return false;
#endif
}

}  // namespace Tolvane
