// The server over 127.0.0.1: the site's files with their headers and encodings, two players and
// a watcher through WebSockets, a refusal, what a connection's bad input costs it alone, a
// connection's flood held back while another game goes on, and a server started again from the
// same database serving the game as it stood. Every wait for the server is bounded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "loopback_http.h"
#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "rules/global.h"
#include "self_signed.h"
#include "server/rate_limit.h"
#include "server/server.h"
#include "server/sqlite_store.h"

namespace Tolvane {
namespace {

// The loopback helpers bring the names of Beast, Asio and the protocol used here.
using namespace loopback;
namespace ssl = net::ssl;

// Each stored file has its own text, so the body of an answer tells which one was sent. Thus
// "gzip, br" must yield "brotli", while index.wasm, with no compressed copy beside it, must come
// plain even when gzip is accepted.
TEST(ServerOverLoopback, TheSiteIsServedIsolatedAndPrecompressed) {
    Folder folder;
    folder.write("site/index.html", "<!doctype html>");
    folder.write("site/index.js", "plain");
    folder.write("site/index.js.gz", "gzipped");
    folder.write("site/index.js.br", "brotli");
    folder.write("site/index.wasm", "wasm");
    folder.write("site/.hidden", "hidden");
    // This file exists one level above the site, so the two cases that climb to it cannot get
    // their 404 merely because nothing is there.
    folder.write("secret.txt", "secret");
    RunningServer server(folder);
    const struct {
        const char* name;
        http::verb verb;
        const char* target;
        const char* accept;
        unsigned status;
        const char* type;
        const char* encoding;
        const char* body;
    } cases[] = {
        {"the page", http::verb::get, "/", nullptr, 200, "text/html; charset=utf-8", "",
         "<!doctype html>"},
        {"with a query", http::verb::get, "/index.html?game=K4MXRT", nullptr, 200,
         "text/html; charset=utf-8", "", "<!doctype html>"},
        {"plain", http::verb::get, "/index.js", "identity", 200, "text/javascript; charset=utf-8",
         "", "plain"},
        {"gzip", http::verb::get, "/index.js", "gzip, deflate", 200,
         "text/javascript; charset=utf-8", "gzip", "gzipped"},
        {"brotli first", http::verb::get, "/index.js", "gzip, br", 200,
         "text/javascript; charset=utf-8", "br", "brotli"},
        {"wasm", http::verb::get, "/index.wasm", "gzip", 200, "application/wasm", "", "wasm"},
        {"head", http::verb::head, "/index.wasm", nullptr, 200, "application/wasm", "", ""},
        {"up and out", http::verb::get, "/../secret.txt", nullptr, 404, nullptr, "", nullptr},
        {"escaped up and out", http::verb::get, "/%2e%2e/secret.txt", nullptr, 404, nullptr, "",
         nullptr},
        {"hidden", http::verb::get, "/.hidden", nullptr, 404, nullptr, "", nullptr},
        {"missing", http::verb::get, "/missing.js", nullptr, 404, nullptr, "", nullptr},
        {"a folder", http::verb::get, "/site", nullptr, 404, nullptr, "", nullptr},
        {"post", http::verb::post, "/index.html", nullptr, 405, nullptr, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = fetch(server.port(), c.verb, c.target, c.accept);
        EXPECT_EQ(response.result_int(), c.status);
        EXPECT_EQ(response["Cross-Origin-Opener-Policy"], "same-origin");
        EXPECT_EQ(response["Cross-Origin-Embedder-Policy"], "require-corp");
        // A null type marks a refusal, which is checked for its status and the two isolation
        // headers alone. An expected encoding of "" means no Content-Encoding header, since Beast
        // gives an empty string for an absent field.
        if (c.type == nullptr) continue;
        EXPECT_EQ(response[http::field::content_type], c.type);
        EXPECT_EQ(response[http::field::content_encoding], c.encoding);
        EXPECT_EQ(response[http::field::vary], "Accept-Encoding");
        EXPECT_EQ(response.body(), c.body);
    }
    // HEAD carries no body yet states the length a GET would have: "wasm" is 4 bytes.
    EXPECT_EQ(fetch(server.port(), http::verb::head, "/index.wasm")[http::field::content_length],
              "4");
}

TEST(ServerOverLoopback, TwoPlayersAndAWatcherPlayAndTheGameOutlivesARestart) {
    Folder folder;
    // The seats are declared outside the inner block because White's is needed again after the
    // restart. The first server lives inside it, so it is gone before the second opens the same
    // folder.
    ServerMessage white, black;
    {
        RunningServer server(folder);
        Client alice(server.port()), bob(server.port()), watcher(server.port());
        ClientMessage create;
        create.kind = ClientKind::CREATE;
        create.side = protocol::SideChoice::WHITE;
        alice.send(create);
        white = alice.next(ServerKind::CREATED);
        ASSERT_EQ(white.side, Side::White);
        EXPECT_FALSE(alice.next(ServerKind::GAME).started);

        ClientMessage join;
        join.kind = ClientKind::JOIN;
        join.code = white.code;
        bob.send(join);
        black = bob.next(ServerKind::JOINED);
        ASSERT_EQ(black.side, Side::Black);
        EXPECT_TRUE(alice.next(ServerKind::GAME).started);
        ClientMessage watch = join;
        watch.kind = ClientKind::WATCH;
        watcher.send(watch);
        EXPECT_TRUE(watcher.next(ServerKind::GAME).blackPresent);

        // Turns reach everyone, numbered; the one out of turn is refused to its sender.
        const char* turns[] = {"d2", "d6", "a7"};
        // Odd numbers are White's and even ones Black's: 1 is d2 from Alice, 2 is d6 from Bob, 3
        // is a7 from Alice. Each turn is read from all three clients, the sender too, before the
        // next goes out.
        for (int number = 1; number <= 3; ++number) {
            SCOPED_TRACE(number);
            const ServerMessage& seat = number % 2 == 1 ? white : black;
            (number % 2 == 1 ? alice : bob).send(turn(seat, number, turns[number - 1]));
            for (Client* client : {&alice, &bob, &watcher}) {
                const ServerMessage played = client->next(ServerKind::TURN);
                EXPECT_EQ(played.number, number);
                EXPECT_EQ(played.turn, turns[number - 1]);
            }
        }
        // Number 4 is the right next number, so the side to move is the one thing wrong. The
        // refusal speaks of the turn although the message came over Bob's connection: the seat
        // goes by the token.
        bob.send(turn(white, 4, "g7"));  // White's token on Black's turn
        const ServerMessage refused = bob.next(ServerKind::REFUSED);
        EXPECT_EQ(refused.reason, "it is Black's turn");
        EXPECT_EQ(refused.asked, "turn");

        // Malformed input is answered; a message over the limit closes that connection alone.
        watcher.send("{\"kind\":");
        EXPECT_EQ(watcher.next(ServerKind::REFUSED).reason, "not JSON");
        // One byte more than the limit is the smallest message that must be cut off. The empty
        // optional below stands for the closed connection.
        watcher.send(std::string(protocol::MAX_MESSAGE_BYTES + 1, ' '));
        EXPECT_EQ(watcher.nextText(), std::nullopt);
        // The refused attempt did not use up number 4, so Bob sends it now. Waiting for Alice's
        // copy makes sure the server has taken the turn before the block ends; the turn list after
        // the restart depends on that.
        bob.send(turn(black, 4, "g7"));
        EXPECT_EQ(alice.next(ServerKind::TURN).turn, "g7");
    }

    // Started again from the same database: Alice's token holds her seat, the game goes on.
    RunningServer server(folder);
    Client alice(server.port());
    ClientMessage resume = seatAction(ClientKind::RESUME, white);
    alice.send(resume);
    EXPECT_EQ(alice.next(ServerKind::JOINED).side, Side::White);
    const ServerMessage game = alice.next(ServerKind::GAME);
    // The three turns of the loop and Bob's g7 are there, with no trace of the refused one. Black
    // is absent because Bob has not connected to this server.
    EXPECT_EQ(game.turns, (std::vector<std::string>{"d2", "d6", "a7", "g7"}));
    EXPECT_FALSE(game.blackPresent);
    alice.send(turn(white, 5, "b6"));
    EXPECT_EQ(alice.next(ServerKind::TURN).number, 5);
}

TEST(ServerOverLoopback, AFloodIsHeldBackWhileAnotherGameGoesOn) {
    Folder folder;
    RunningServer server(folder);
    Client alice(server.port()), bob(server.port()), flooder(server.port());
    alice.send(ClientMessage{.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE});
    const ServerMessage white = alice.next(ServerKind::CREATED);
    bob.send(ClientMessage{.kind = ClientKind::JOIN, .code = white.code});
    const ServerMessage black = bob.next(ServerKind::JOINED);

    // Past its burst the flood is read at the refill rate; its last message watches the game.
    const int junk = static_cast<int>(RateLimit::BURST + 2 * RateLimit::PER_SECOND);
    for (int i = 0; i < junk; ++i)
        flooder.send(ClientMessage{.kind = ClientKind::WATCH, .code = "WWWWWW"});
    flooder.send(ClientMessage{.kind = ClientKind::WATCH, .code = white.code});
    // This takes the first of the junk answers, which is why the loop after the game starts at 1
    // and reads junk - 1 more. Each junk message is expected to bring one answer.
    ASSERT_TRUE(flooder.nextText());  // the server is reading the flood

    // Meanwhile the players play on, each turn reaching both.
    const std::vector<std::string> turns{"d2", "d6", "a7", "g7", "b4", "f4", "g1", "a1"};
    for (int number = 1; number <= static_cast<int>(turns.size()); ++number) {
        SCOPED_TRACE(number);
        const char* text = turns[static_cast<std::size_t>(number - 1)].c_str();
        (number % 2 == 1 ? alice : bob).send(turn(number % 2 == 1 ? white : black, number, text));
        EXPECT_EQ(alice.next(ServerKind::TURN).turn, text);
        EXPECT_EQ(bob.next(ServerKind::TURN).turn, text);
    }
    // The flood's watch was read after all of them: the flood waited, the game did not.
    for (int i = 1; i < junk; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(flooder.nextText());
    }
    // The snapshot must hold all eight turns. Had the last watch been read after turn 3, say, the
    // list would end at a7 and the comparison would fail.
    EXPECT_EQ(flooder.next(ServerKind::GAME).turns, turns);
}

TEST(ServerOverLoopback, WithACertificateItServesHttpsAndSecureWebSockets) {
    Folder folder;
    folder.write("site/index.html", "<!doctype html>");
    ServerOptions options;
    options.certFile = (folder.path() / "cert.pem").string();
    options.keyFile = (folder.path() / "key.pem").string();
    // The pair has to be on disk before the server is built, as the options hold only paths.
    testing::writeSelfSigned(options.certFile, options.keyFile);
    RunningServer server(folder, options);
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), server.port());

    net::io_context ioc;
    ssl::context tls(ssl::context::tls_client);
    tls.set_verify_mode(ssl::verify_none);  // self-signed
    // HTTPS: the page with its headers.
    beast::ssl_stream<beast::tcp_stream> https(ioc, tls);
    // One deadline covers connecting, the handshake, the request and the answer together, as it is
    // not set again between them. It also ends ioc.run() if the server stays silent.
    beast::get_lowest_layer(https).expires_after(PATIENCE);
    http::request<http::empty_body> request{http::verb::get, "/", 11};
    request.set(http::field::host, "127.0.0.1");
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    // Each handler starts the next step, and nothing moves until ioc.run(). A failed step ends the
    // chain and leaves the body empty, which the checks below catch. The handlers hold references,
    // so the stream, request, buffer and response must outlive the run.
    beast::get_lowest_layer(https).async_connect(endpoint, [&](beast::error_code ec) {
        if (ec) return;
        https.async_handshake(ssl::stream_base::client, [&](beast::error_code shaken) {
            if (shaken) return;
            http::async_write(https, request, [&](beast::error_code, std::size_t) {
                http::async_read(https, buffer, response, [](beast::error_code, std::size_t) {});
            });
        });
    });
    ioc.run();
    EXPECT_EQ(response.result_int(), 200u);
    EXPECT_EQ(response.body(), "<!doctype html>");
    EXPECT_EQ(response["Cross-Origin-Embedder-Policy"], "require-corp");

    // A secure WebSocket: a game created.
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> wss(ioc, tls);
    beast::get_lowest_layer(wss).expires_after(PATIENCE);
    const std::string create = protocol::writeClient({.kind = ClientKind::CREATE});
    std::string answer;
    beast::flat_buffer read;
    beast::get_lowest_layer(wss).async_connect(endpoint, [&](beast::error_code ec) {
        if (ec) return;
        wss.next_layer().async_handshake(ssl::stream_base::client, [&](beast::error_code shaken) {
            if (shaken) return;
            // A WebSocket stream keeps its own timeouts, so the TCP stream's timer is turned off
            // before the upgrade; otherwise the old deadline could still cut the connection. From
            // here run_for bounds the wait.
            beast::get_lowest_layer(wss).expires_never();
            wss.async_handshake("127.0.0.1", "/ws", [&](beast::error_code upgraded) {
                if (upgraded) return;
                wss.async_write(net::buffer(create), [&](beast::error_code, std::size_t) {
                    wss.async_read(read, [&](beast::error_code, std::size_t) {
                        answer = beast::buffers_to_string(read.data());
                    });
                });
            });
        });
    });
    // The first run() ended for lack of work and left the context stopped; without restart() the
    // next run would return at once and call no handler.
    ioc.restart();
    ioc.run_for(PATIENCE);
    const protocol::ServerReading reading = protocol::readServer(answer);
    ASSERT_TRUE(reading.message) << answer;
    EXPECT_EQ(reading.message->kind, ServerKind::CREATED);
}

}  // namespace
}  // namespace Tolvane
