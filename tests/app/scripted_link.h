#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/seat_token.h"
#include "protocol/server_message.h"
#include "remote/friend_match.h"
#include "remote/link.h"
#include "remote/remote_game.h"

namespace Tolvane::testing {

// A server that says only what the test writes into `news`, and hears nothing the device sends.
class ScriptedLink final : public Link {
public:
    explicit ScriptedLink(std::vector<LinkNews>& news) : news_(news) {}
    void send(std::string) override {}
    std::vector<LinkNews> take() override { return std::exchange(news_, {}); }

private:
    std::vector<LinkNews>& news_;
};

// A device's match whose server is the test: what the test tells it arrives as the server's.
class ScriptedServerTest : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;
    static inline const std::string CODE = "K4MXRT";

    // The match of `remote`, connected and given the seat of `side` in game CODE at `at`.
    void connect(RemoteGame remote, Side side, Clock::time_point at = Clock::now()) {
        match_ =
            std::make_unique<FriendMatch>(std::move(remote), std::make_unique<ScriptedLink>(news_));
        news_.push_back({LinkNews::Kind::OPENED});
        protocol::ServerMessage seated{
            .kind = protocol::ServerKind::CREATED, .code = CODE, .side = side};
        seated.token = std::string(protocol::SEAT_TOKEN_LENGTH, 'a');
        tell(seated, at);
    }
    void tell(const protocol::ServerMessage& m, Clock::time_point at = Clock::now()) {
        news_.push_back({LinkNews::Kind::MESSAGE, protocol::writeServer(m)});
        match_->poll(at);
    }

    std::vector<LinkNews> news_;
    std::unique_ptr<FriendMatch> match_;
};

}  // namespace Tolvane::testing
