// libFuzzer's entry for the lobby: each input is a few messages, one a line, from two strangers
// to a lobby with a game in progress. Nothing may crash, and the players' game must stay as it
// was: the strangers hold none of its tokens.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "counting_random.h"
#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "server/lobby.h"
#include "server/memory_store.h"

namespace {

using namespace Tolvane;

// Counting bytes: every input meets the same game.
using Tolvane::testing::CountingRandom;

constexpr Seconds NOW = 1'800'000'000;

protocol::ServerMessage firstAnswer(const std::vector<Delivery>& out) {
    if (out.empty()) std::abort();
    return protocol::readServer(out.front().text).message.value_or(protocol::ServerMessage{});
}

GameRecord recordOf(GameStore& store, const std::string& code) {
    for (GameRecord& game : store.loadAll())
        if (game.code == code) return game;
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStore store;
    CountingRandom random;
    Lobby lobby(store, random);
    using protocol::ClientKind;
    const protocol::ServerMessage white = firstAnswer(lobby.receive(
        1, protocol::writeClient({.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE}),
        NOW));
    lobby.receive(2, protocol::writeClient({.kind = ClientKind::JOIN, .code = white.code}), NOW);
    lobby.receive(1,
                  protocol::writeClient({.kind = ClientKind::TURN,
                                         .code = white.code,
                                         .token = white.token,
                                         .number = 1,
                                         .turn = "d2"}),
                  NOW);
    const GameRecord before = recordOf(store, white.code);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (ConnectionId from = 3; !input.empty(); from = from == 3 ? 4 : 3) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        lobby.receive(from, input.substr(0, end), NOW);
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    lobby.leave(3, NOW);
    lobby.leave(4, NOW);
    if (!(recordOf(store, white.code) == before)) std::abort();
    return 0;
}
