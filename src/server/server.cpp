#include "server/server.h"

#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/client_message.h"
#include "server/lobby.h"
#include "server/rate_limit.h"
#include "server/site_files.h"

namespace Tolvane {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using PlainStream = beast::tcp_stream;
using SecureStream = beast::ssl_stream<beast::tcp_stream>;

namespace {

constexpr auto HTTP_TIMEOUT = std::chrono::seconds(30);
// A connection whose messages pile up unread this deep is dropped.
constexpr std::size_t MAX_QUEUED = 512;
// A request whose header is larger fails to parse, and its connection is closed without an answer.
constexpr std::size_t MAX_HEADER_BYTES = 8192;
constexpr auto EXPIRY_PERIOD = std::chrono::hours(1);

Instant systemTime() {
    return std::chrono::floor<Millis>(std::chrono::system_clock::now());
}

Seconds secondsOf(Instant now) {
    return std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
}

// Beast's own string_view (Boost 1.74) and the standard's, either way.
std::string_view standard(beast::string_view text) {
    // Nothing is copied, here or in beastView(): the result is valid only as long as the text it
    // views.
    return {text.data(), text.size()};
}
beast::string_view beastView(std::string_view text) {
    return {text.data(), text.size()};
}

// What a WebSocket connection offers the server: a message to send.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void send(std::string text) = 0;
};

// Nothing to handle but what other servers changed; one type, so that handle() posting itself
// again instantiates no new handle().
struct NoWork {
    void operator()(std::vector<Delivery>&) const {}
};

// A message read, or a connection closed (`left`), waiting to be handled.
struct Inbound {
    ConnectionId from;
    // Empty when `left` is set.
    std::string text;
    bool left;
};

}  // namespace

struct Server::Impl {
    Impl(ServerOptions options, GameStore& store, RandomSource& random)
        : options_(std::move(options)), store_(store), lobby_(store, random, options_.claimAfter) {
        if (!options_.clock) options_.clock = systemTime;
    }

    // One io_context thread: everything below runs on it.
    net::io_context ioc_{1};
    ServerOptions options_;
    GameStore& store_;
    bool storeFailed_ = false;  // the server stopped because a group could not be stored
    Lobby lobby_;
    // What the connections sent since the last handling, in the order it came.
    std::vector<Inbound> inbox_;
    std::optional<ssl::context> tls_;
    tcp::acceptor acceptor_{ioc_};
    net::steady_timer expiry_{ioc_};
    net::steady_timer deadline_{ioc_};  // the lobby's next deadline
    net::steady_timer acceptPause_{ioc_};
    net::signal_set signals_{ioc_};
    // The store's descriptor, when other servers share it: readable when they changed games.
    net::posix::stream_descriptor changes_{ioc_};
    std::vector<std::string> changed_;    // codes heard of and not yet read again
    std::vector<PresenceNews> presence_;  // seats told of and not yet shown
    // How often the servers sharing the store are counted, so that the seats held on one that
    // stopped are away.
    static constexpr auto SERVERS_PERIOD = std::chrono::seconds(3);
    net::steady_timer servers_{ioc_};
    std::unordered_map<ConnectionId, std::weak_ptr<Connection>> connections_;
    ConnectionId nextId_ = 1;
    // Read by port() from any thread, written once by start().
    unsigned short port_ = 0;

    void accept();
    void expireLater();
    // Queues `in`, to be handled with whatever else comes in before the loop gets to it.
    void take(Inbound in) {
        inbox_.push_back(std::move(in));
        if (inbox_.size() == 1) net::post(ioc_, [this] { handleInbox(); });
    }
    void handleInbox();
    // Stores and sends what `work` causes, in one group; false when the store failed.
    template <class Work>
    bool handle(Work work);
    // Wakes the lobby at its next deadline, should nothing come in before.
    void waitForDeadline();
    // Reads again the games other servers changed, as soon as they tell of it.
    void watchChanges();
    void countServers();
    void deliver(const std::vector<Delivery>& deliveries) {
        for (const Delivery& d : deliveries)
            if (const auto it = connections_.find(d.to); it != connections_.end())
                if (const std::shared_ptr<Connection> c = it->second.lock()) c->send(d.text);
    }
};

namespace {

// Closes the TCP socket beneath any TLS layer. Operations still pending on the stream then
// complete with an error, which is how a session learns of it.
template <class Stream>
void closeTransport(Stream& stream) {
    // Shutdown fails when the peer has already gone; the close must follow regardless.
    beast::error_code ignored;
    beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream).close();
}

// One WebSocket connection: reads messages one at a time, paced by its rate limit, and writes
// what the lobby sends it in order.
template <class Stream>
class WebSocketSession : public Connection,
                         public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    WebSocketSession(Stream&& stream, Server::Impl& server)
        : ws_(std::move(stream)),
          server_(server),
          pause_(ws_.get_executor()),
          limit_(RateLimit::Clock::now()) {}

    void run(http::request<http::string_body> request) {
        // The deadline HttpSession set for the upgrade request still runs on the TCP stream and
        // would cut the connection within 30 seconds. The WebSocket layer's own timeouts, set
        // next, replace it.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(protocol::MAX_MESSAGE_BYTES);
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            // The id and the map entry come only after a successful handshake, so a failed one has
            // nothing to undo.
            self->id_ = self->server_.nextId_++;
            self->server_.connections_[self->id_] = self;
            self->read();
        });
    }

    void send(std::string text) override {
        if (closed_) return;
        // The count includes the message being written. Closing the socket makes the pending or
        // next read fail, and onRead() then calls leave(); until then closed_ turns further sends
        // away.
        if (queue_.size() >= MAX_QUEUED) {
            closed_ = true;
            closeTransport(ws_.next_layer());
            return;
        }
        queue_.push_back(std::move(text));
        // The message being written stays at the front until it is done, so a size of one means
        // that no write is running. With more, the running write's callback goes on to this one; a
        // stream allows one write at a time.
        if (queue_.size() == 1) write();
    }

private:
    void read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](
                                    beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        // A close by the peer, a timeout and a message over the size limit all arrive here as
        // errors and end the session alike.
        if (ec) return leave();
        server_.take({id_, beast::buffers_to_string(buffer_.data()), false});
        // async_read() appends to the buffer: without this the next message would begin with the
        // text of this one.
        buffer_.consume(buffer_.size());
        // The message just read is already queued; the limit delays the next read and drops
        // nothing. Meanwhile the client's further messages wait in the network's buffers.
        const auto wait = limit_.take(RateLimit::Clock::now());
        if (wait == RateLimit::Clock::duration::zero()) return read();
        pause_.expires_after(wait);
        pause_.async_wait([self = this->shared_from_this()](beast::error_code waited) {
            if (!waited) self->read();
        });
    }

    void write() {
        ws_.text(true);
        // The text is not copied, so it must stay in place until the callback. A deque's
        // push_back() leaves existing elements where they are, so send() may add messages during
        // the write.
        ws_.async_write(net::buffer(queue_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            // The failed message stays at the front, so send() starts no further
                            // write. Leaving is left to the reading side.
                            if (ec) return;
                            self->queue_.pop_front();
                            if (!self->queue_.empty()) self->write();
                        });
    }

    void leave() {
        closed_ = true;
        pause_.cancel();
        // The erase succeeds once at most, so the lobby hears of a departure once. It goes through
        // the inbox to be handled after the messages this connection sent before.
        if (server_.connections_.erase(id_) > 0) server_.take({id_, {}, true});
    }

    // Declared before pause_, which is constructed from its executor.
    websocket::stream<Stream> ws_;
    Server::Impl& server_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    net::steady_timer pause_;
    RateLimit limit_;
    // Zero until the handshake is done; nextId_ starts at 1, so no connection is given it.
    ConnectionId id_ = 0;
    // Set when the queue overflows or reading ends; send() then does nothing.
    bool closed_ = false;
};

// Headers every answer carries: the page runs isolated across origins, which its threads need;
// and it learns from its own navigation's timing (which needs no request of its own) that its
// server holds games, so that it offers a game with a friend.
template <class Message>
void isolate(Message& message) {
    message.set("Cross-Origin-Opener-Policy", "same-origin");
    message.set("Cross-Origin-Embedder-Policy", "require-corp");
    message.set(http::field::server, "ninemen-server");
    message.set("Server-Timing", "ninemen-games");
}

// One HTTP connection: serves the site's files until it upgrades to a WebSocket.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(Stream&& stream, Server::Impl& server)
        : stream_(std::move(stream)), server_(server) {}

    void read() {
        // A parser serves one message, so each request gets a new one. buffer_ is kept, since it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(MAX_HEADER_BYTES);
        parser_->body_limit(protocol::MAX_MESSAGE_BYTES);
        // This one deadline covers waiting for the request, reading it and writing its answer;
        // send() does not renew it.
        beast::get_lowest_layer(stream_).expires_after(HTTP_TIMEOUT);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->onRead(ec);
                         });
    }

private:
    void onRead(beast::error_code ec) {
        // A peer that closed, an expired deadline and a request that is malformed or too large all
        // end here.
        if (ec) return closeTransport(stream_);
        http::request<http::string_body> request = parser_->release();
        if (websocket::is_upgrade(request)) {
            // The whole target is compared, query included, so "/ws?x=1" is not found.
            if (standard(request.target()) != Server::WEBSOCKET_PATH)
                return plain(request, http::status::not_found, "no such endpoint\n");
            // The stream now belongs to the new session, so nothing here may use stream_ again. No
            // further callback is set up, and this session ends when the current one returns.
            std::make_shared<WebSocketSession<Stream>>(std::move(stream_), server_)
                ->run(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return plain(request, http::status::method_not_allowed, "GET or HEAD only\n");
        const std::optional<SiteFile> file =
            server_.options_.site.empty()
                ? std::nullopt
                : findSiteFile(server_.options_.site, standard(request.target()),
                               standard(request[http::field::accept_encoding]));
        http::file_body::value_type body;
        beast::error_code opened;
        // Opened before the answer is begun, so that a file that cannot be read, or vanished since
        // the lookup, still gives a 404.
        if (file) body.open(file->path.c_str(), beast::file_mode::scan, opened);
        if (!file || opened) return plain(request, http::status::not_found, "not found\n");

        // A HEAD request gets the same header and no body.
        const auto header = [&](auto& response) {
            isolate(response);
            response.set(http::field::content_type, beastView(file->contentType));
            // Sent with uncompressed files too: the same address may give another client a
            // compressed body, and caches must keep the two apart.
            response.set(http::field::vary, "Accept-Encoding");
            if (!file->encoding.empty())
                response.set(http::field::content_encoding, beastView(file->encoding));
            response.keep_alive(request.keep_alive());
            // The size of the file opened, thus the compressed size when a sibling was chosen.
            response.content_length(body.size());
        };
        if (request.method() == http::verb::head) {
            http::response<http::empty_body> response{http::status::ok, request.version()};
            header(response);
            return send(std::move(response));
        }
        http::response<http::file_body> response{http::status::ok, request.version()};
        // Must come before the move below, as it asks `body` for its size.
        header(response);
        response.body() = std::move(body);
        send(std::move(response));
    }

    void plain(const http::request<http::string_body>& request, http::status status,
               std::string_view text) {
        http::response<http::string_body> response{status, request.version()};
        isolate(response);
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.keep_alive(request.keep_alive());
        response.body() = std::string(text);
        // Sets Content-Length from the body, so the body must be in place first.
        response.prepare_payload();
        send(std::move(response));
    }

    template <class Body>
    void send(http::response<Body>&& response) {
        // The write goes on after this method returns; the callback's copy of the pointer keeps
        // the response alive until then.
        auto held = std::make_shared<http::response<Body>>(std::move(response));
        http::async_write(
            stream_, *held,
            [self = this->shared_from_this(), held](beast::error_code ec, std::size_t) {
                // need_eof() is true when the connection's close marks the end of the answer, as
                // when keep-alive was declined. Otherwise the next request is read only now, which
                // keeps answers in the order of their requests.
                if (ec || held->need_eof()) return closeTransport(self->stream_);
                self->read();
            });
    }

    Stream stream_;
    Server::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

void Server::Impl::accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // The acceptor was cancelled or closed: the chain of accepts ends here.
        if (ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, most likely: try again shortly rather than spin.
            acceptPause_.expires_after(std::chrono::milliseconds(100));
            acceptPause_.async_wait([this](beast::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        {
            if (tls_) {
                // Shared, so that the callback keeps the stream alive during the handshake. When
                // that fails, the last pointer goes and the socket closes with it.
                auto stream = std::make_shared<SecureStream>(std::move(socket), *tls_);
                beast::get_lowest_layer(*stream).expires_after(HTTP_TIMEOUT);
                stream->async_handshake(ssl::stream_base::server, [this, stream](
                                                                      beast::error_code handshake) {
                    if (handshake) return;
                    std::make_shared<HttpSession<SecureStream>>(std::move(*stream), *this)->read();
                });
            } else {
                std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), *this)
                    ->read();
            }
        }
        // Does not wait for the handshake or the session begun above, which go on by their own
        // callbacks.
        accept();
    });
}

// Group commit: the messages in hand are handled in one group of the store's writes, synced
// once, and only then is anything of them sent, so that no answer or turn goes out before what
// it tells is durable. A group that cannot be made durable stops the server, which, started
// again, serves the games as the store holds them.
template <class Work>
bool Server::Impl::handle(Work work) {
    std::vector<Delivery> out;
    store_.beginGroup();
    work(out);
    // The games other servers changed meanwhile are read again in the same group, and the
    // seats they told of shown.
    const bool linked = store_.changes(changed_, presence_);
    if (!changed_.empty() || !presence_.empty()) {
        std::vector<Delivery> caused = lobby_.refresh(
            std::exchange(changed_, {}), std::exchange(presence_, {}), options_.clock());
        std::move(caused.begin(), caused.end(), std::back_inserter(out));
    }
    if (!store_.endGroup() || !linked) {
        std::cerr << "ninemen-server: the games could not be stored; stopping" << std::endl;
        storeFailed_ = true;
        ioc_.stop();
        return false;
    }
    deliver(out);
    // The store may have read other servers' news with its own answers, where the descriptor
    // no longer shows them.
    if (store_.changes(changed_, presence_) && (!changed_.empty() || !presence_.empty()))
        net::post(ioc_, [this] {
            if (handle(NoWork{})) waitForDeadline();
        });
    return true;
}

void Server::Impl::countServers() {
    servers_.expires_after(SERVERS_PERIOD);
    servers_.async_wait([this](beast::error_code ec) {
        if (ec) return;
        const bool stored = handle([this](std::vector<Delivery>& out) {
            std::set<int> live;
            if (store_.servers(live)) out = lobby_.keepServers(live, options_.clock());
        });
        if (!stored) return;
        waitForDeadline();
        countServers();
    });
}

void Server::Impl::watchChanges() {
    changes_.async_wait(net::posix::stream_descriptor::wait_read, [this](beast::error_code ec) {
        if (ec) return;
        if (!handle(NoWork{})) return;
        waitForDeadline();
        watchChanges();
    });
}

void Server::Impl::handleInbox() {
    std::vector<Inbound> batch;
    batch.swap(inbox_);
    const Instant now = options_.clock();
    const bool stored = handle([&](std::vector<Delivery>& out) {
        for (const Inbound& in : batch) {
            std::vector<Delivery> caused =
                in.left ? lobby_.leave(in.from, now) : lobby_.receive(in.from, in.text, now);
            std::move(caused.begin(), caused.end(), std::back_inserter(out));
        }
    });
    if (stored) waitForDeadline();
}

void Server::Impl::waitForDeadline() {
    const std::optional<Instant> due = lobby_.nextDeadline();
    if (!due) {
        deadline_.cancel();
        return;
    }
    // The lobby's time may be a test's own: the wait is its distance from now, on the
    // steady clock, and at least a millisecond, so that a deadline a refusing store keeps in
    // the past does not spin the loop.
    deadline_.expires_after(std::max(Millis(1), *due - options_.clock()));
    deadline_.async_wait([this](beast::error_code ec) {
        if (ec) return;
        const Instant now = options_.clock();
        if (handle([&](std::vector<Delivery>& out) { out = lobby_.tick(now); })) waitForDeadline();
    });
}

void Server::Impl::expireLater() {
    expiry_.expires_after(EXPIRY_PERIOD);
    expiry_.async_wait([this](beast::error_code ec) {
        if (ec) return;
        lobby_.expire(secondsOf(options_.clock()));
        expireLater();
    });
}

Server::Server(ServerOptions options, GameStore& store, RandomSource& random)
    : impl_(std::make_unique<Impl>(std::move(options), store, random)) {}

// Defined here because destroying the unique_ptr needs Impl to be a complete type.
Server::~Server() = default;

bool Server::start(std::string& error) {
    Impl& s = *impl_;
    try {
        if (!s.options_.certFile.empty() || !s.options_.keyFile.empty()) {
            s.tls_.emplace(ssl::context::tls_server);
            s.tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                ssl::context::no_tlsv1_1);
            s.tls_->use_certificate_chain_file(s.options_.certFile);
            s.tls_->use_private_key_file(s.options_.keyFile, ssl::context::pem);
        }
        const tcp::endpoint endpoint(net::ip::make_address(s.options_.address), s.options_.port);
        s.acceptor_.open(endpoint.protocol());
        s.acceptor_.set_option(net::socket_base::reuse_address(true));
        s.acceptor_.bind(endpoint);
        s.acceptor_.listen(net::socket_base::max_listen_connections);
        s.port_ = s.acceptor_.local_endpoint().port();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    s.lobby_.load(s.options_.clock());
    // A copy of the descriptor, so that closing ours leaves the store's open.
    if (const int shared = s.store_.changeDescriptor(); shared >= 0) {
        s.changes_.assign(::dup(shared));
        s.watchChanges();
        s.countServers();
    }
    s.accept();
    s.expireLater();
    s.waitForDeadline();
    if (s.options_.stopOnSignals) {
        s.signals_.add(SIGINT);
        s.signals_.add(SIGTERM);
        s.signals_.async_wait([&s](beast::error_code, int) { s.ioc_.stop(); });
    }
    return true;
}

unsigned short Server::port() const {
    return impl_->port_;
}

bool Server::run() {
    impl_->ioc_.run();
    return !impl_->storeFailed_;
}

void Server::stop() {
    // Messages still in the inbox are not handled: run() returns without running their handler.
    impl_->ioc_.stop();
}

}  // namespace Tolvane
