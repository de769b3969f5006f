#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lobby_hub.h"
#include "remote/remote_game.h"
#include "rules/notation.h"

namespace Tolvane::testing {

// A RemoteGame on a link to the hub, doing what the game does with it: the hello on each
// connection, and the replies sent back; what it was told is kept in `events`.
struct HubDevice {
    HubDevice(RemoteGame g, LobbyHub& hub) : game(std::move(g)), link(hub.connect()) {}

    // Takes what came; returns whether anything did.
    bool pump() {
        bool any = false;
        for (const LinkNews& news : link->take()) {
            any = true;
            if (news.kind == LinkNews::Kind::OPENED) link->send(game.hello());
            if (news.kind != LinkNews::Kind::MESSAGE) continue;
            RemoteGame::Reply reply = game.receive(news.text);
            events.insert(events.end(), reply.events.begin(), reply.events.end());
            for (const std::string& text : reply.send)
                link->send(text);
        }
        return any;
    }
    bool saw(RemoteGame::Event::Kind kind) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const auto& e) { return e.kind == kind; });
    }
    // The reason of the first refusal the server sent, "" for none.
    std::string refusal() const {
        for (const RemoteGame::Event& e : events)
            if (e.kind == RemoteGame::Event::Kind::REFUSED) return e.reason;
        return "";
    }
    void play(const Turn& turn) {
        const std::string text = game.playLocal(turn);
        ASSERT_FALSE(text.empty()) << writeTurn(turn);
        link->send(text);
    }

    RemoteGame game;
    std::unique_ptr<Link> link;
    std::vector<RemoteGame::Event> events;
};

}  // namespace Tolvane::testing
