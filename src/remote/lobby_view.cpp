/*
 * Keeps the server's last lists of open and running games, read from its messages, and builds the
 * greeting that asks for them.
 */
#include "remote/lobby_view.h"

#include "protocol/client_message.h"

namespace Tolvane {

std::string LobbyView::hello() {
    protocol::ClientMessage message;
    message.kind = protocol::ClientKind::LOBBY;
    return protocol::writeClient(message);
}

bool LobbyView::receive(std::string_view text) {
    const protocol::ServerReading reading = protocol::readServer(text);
    if (!reading.message) return false;
    const protocol::ServerMessage& m = *reading.message;
    if (m.kind == protocol::ServerKind::REFUSED) {
        refusal_ = m.reason;
        return true;
    }
    if (m.kind != protocol::ServerKind::LOBBY) return false;
    // Compared before the lists are overwritten; the first lists count as a change even when
    // empty.
    const bool changed = !listed_ || m.open != open_ || m.playing != playing_;
    listed_ = true;
    open_ = m.open;
    playing_ = m.playing;
    return changed;
}

}  // namespace Tolvane
