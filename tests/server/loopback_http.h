#pragma once

// Beast's names for the tests of the server's HTTP and HTTPS, and a bounded fetch of one file.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "loopback.h"

namespace Tolvane::loopback {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;

using tcp = net::ip::tcp;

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
    // A reply to HEAD may name a Content-Length with no body after it; unless told to skip the
    // body, the parser would wait for those bytes.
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

}  // namespace Tolvane::loopback
