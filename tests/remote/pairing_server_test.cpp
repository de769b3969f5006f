// Quick pairing through a real ninemen-server over 127.0.0.1: two devices that ask for the same
// clock, with a third asking for another between them, are paired into one game, seated on
// opposite sides under their names, and play it with the clock running on the side to move.
// A loss on time takes the shortest clock's minute at least, so it is tested on the server's
// lobby with a time of the test's own (friend_match_test.cpp).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/clock.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "server_process.h"

namespace Tolvane {
namespace {

class PairingServer : public ::testing::Test {
protected:
    void TearDown() override {
        devices_.clear();
        server_.kill();
        std::filesystem::remove_all(folder_);
    }

    FriendMatch& device(RemoteGame remote) {
        devices_.push_back(std::make_unique<FriendMatch>(
            std::move(remote), std::make_unique<WebSocketLink>(ServerAddress{"127.0.0.1", port_})));
        return *devices_.back();
    }
    // Polls every device until `done` holds, for at most 20 s.
    bool pollUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& device : devices_)
                device->poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ninemen-pairing-" + std::to_string(getpid()));
    const unsigned short port_ = testing::freePort();
    testing::ServerProcess server_{folder_ / "games.sqlite", port_, {}};
    std::vector<std::unique_ptr<FriendMatch>> devices_;
};

TEST_F(PairingServer, TwoPlayersOnTheSameClockArePairedSeatedAndPlayWithTheClockRunning) {
    const protocol::ClockSetting threeTwo = protocol::readClock("3+2").clock.value();
    const protocol::ClockSetting fiveThree = protocol::readClock("5+3").clock.value();
    FriendMatch& ann = device(RemoteGame::pairing(threeTwo, "Ann"));
    ASSERT_TRUE(pollUntil([&] { return ann.connected(); }));
    FriendMatch& other = device(RemoteGame::pairing(fiveThree, "Eve"));
    FriendMatch& bea = device(RemoteGame::pairing(threeTwo, "Bea"));
    ASSERT_TRUE(pollUntil([&] { return ann.game() && bea.game(); }))
        << ann.status() << " / " << bea.status();
    EXPECT_FALSE(other.remote().seated()) << "paired with a player who wants another clock";
    ASSERT_TRUE(ann.side() == Side::White || ann.side() == Side::Black);
    ASSERT_NE(ann.side(), bea.side());
    EXPECT_EQ(ann.remote().code(), bea.remote().code());

    FriendMatch& white = ann.side() == Side::White ? ann : bea;
    FriendMatch& black = ann.side() == Side::White ? bea : ann;
    for (const FriendMatch* m : {&white, &black}) {
        const RemoteGame::Table& table = m->remote().table();
        EXPECT_EQ(table.whiteName, &white == &ann ? "Ann" : "Bea");
        EXPECT_EQ(table.blackName, &white == &ann ? "Bea" : "Ann");
        EXPECT_EQ(table.clock, threeTwo);
        EXPECT_EQ(table.running, std::nullopt) << "no time runs before White's first turn";
    }

    white.game()->playWholeTurn({-1, 3, -1});
    ASSERT_TRUE(pollUntil([&] {
        return black.remote().stored().size() == 1 && black.game()->view().played.size() == 1;
    }));
    for (const FriendMatch* m : {&white, &black}) {
        EXPECT_EQ(m->remote().table().running, Side::Black);
        const std::optional<FriendMatch::Clocks> clocks = m->clocks();
        ASSERT_TRUE(clocks);
        EXPECT_EQ(clocks->whiteMs, 182'000) << "three minutes and the increment after the turn";
        EXPECT_LE(clocks->blackMs, 180'000);
        EXPECT_GT(clocks->blackMs, 160'000);
    }
    black.game()->playWholeTurn({-1, 4, -1});
    ASSERT_TRUE(pollUntil([&] { return white.remote().stored().size() == 2; }));
    EXPECT_EQ(white.remote().table().running, Side::White);
    EXPECT_TRUE(white.myTurn());
    EXPECT_FALSE(white.over());
}

}  // namespace
}  // namespace Tolvane
