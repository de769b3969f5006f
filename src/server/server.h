#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/game_store.h"
#include "server/random_source.h"
#include "server/referee.h"

namespace Tolvane {

struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8080;  // 0 lets the system choose
    std::filesystem::path site;  // the page's files; empty serves none
    // Both set: HTTPS and secure WebSockets, with this certificate chain and private key (PEM).
    std::string certFile;
    std::string keyFile;
    bool stopOnSignals = false;  // SIGINT and SIGTERM end run()
    // Seconds a player must be away before the opponent may claim the game.
    Seconds claimAfter = Referee::CLAIM_AFTER;
    // The time of the games' clocks; the system's unless a test gives its own.
    std::function<Instant()> clock;
};

// HTTP and WebSocket on one port: the page's site, and the games' messages at WEBSOCKET_PATH.
// One thread runs everything, the store's calls included, so that nothing is shared between
// threads but stop(). The messages in hand are handled together and their writes stored in one
// group, synced once, before anything they cause is sent.
class Server {
public:
    static constexpr std::string_view WEBSOCKET_PATH = "/ws";

    // The store's games are loaded at start.
    Server(ServerOptions options, GameStore& store, RandomSource& random);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Loads the games and listens; false with the reason when it cannot.
    bool start(std::string& error);
    // The port listened on, the system's choice for port 0; valid after start.
    unsigned short port() const;
    // Serves until stop() or, with stopOnSignals, a signal; false when it stopped because the
    // store could not keep the games.
    bool run();
    // From any thread.
    void stop();

    // The network's state, known only to server.cpp.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Tolvane
