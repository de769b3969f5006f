// The page's lobby panel: the server's lobby as the page's own connection for the list brings
// it (index.html opens that connection while the panel is open), read by a LobbyView and given
// back to the page's script as JSON. Browser's main thread only.

#include <emscripten.h>

#include <string>

#include "app/json_text.h"
#include "protocol/clock.h"
#include "remote/lobby_view.h"

namespace {

Tolvane::LobbyView lobby;

std::string sideWord(Tolvane::protocol::SideChoice side) {
    using Tolvane::protocol::SideChoice;
    return side == SideChoice::WHITE ? "white" : side == SideChoice::BLACK ? "black" : "either";
}

std::string openGames() {
    using Tolvane::jsonQuoted;
    std::string json = "[";
    for (const auto& game : lobby.open()) {
        if (json.size() > 1) json += ",";
        json += "{\"code\":" + jsonQuoted(game.code) + ",\"name\":" + jsonQuoted(game.name) +
                ",\"side\":" + jsonQuoted(sideWord(game.side)) +
                ",\"clock\":" + jsonQuoted(Tolvane::protocol::writeClock(game.clock)) + "}";
    }
    return json + "]";
}

std::string playingGames() {
    using Tolvane::jsonQuoted;
    std::string json = "[";
    for (const auto& game : lobby.playing()) {
        if (json.size() > 1) json += ",";
        json += "{\"code\":" + jsonQuoted(game.code) +
                ",\"whiteName\":" + jsonQuoted(game.whiteName) +
                ",\"blackName\":" + jsonQuoted(game.blackName) +
                ",\"clock\":" + jsonQuoted(Tolvane::protocol::writeClock(game.clock)) +
                ",\"watchers\":" + std::to_string(game.watchers) + "}";
    }
    return json + "]";
}

}  // namespace

extern "C" {
// What the lobby's connection sends once open; the lists start again empty.
EMSCRIPTEN_KEEPALIVE const char* ninemen_lobby_hello() {
    static std::string hello;
    lobby = {};
    hello = Tolvane::LobbyView::hello();
    return hello.c_str();
}
// A message on the lobby's connection: 1 when what the panel shows has changed.
EMSCRIPTEN_KEEPALIVE int ninemen_lobby_receive(const char* text) {
    return lobby.receive(text ? text : "") ? 1 : 0;
}
// The lists as the server last sent them: {"listed", "open": [{code, name, side, clock}],
// "playing": [{code, whiteName, blackName, clock, watchers}]}; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_lobby_state() {
    static std::string state;
    state = std::string("{\"listed\":") + (lobby.listed() ? "true" : "false") +
            ",\"open\":" + openGames() + ",\"playing\":" + playingGames() + "}";
    return state.c_str();
}
}
