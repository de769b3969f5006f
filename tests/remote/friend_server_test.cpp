// Two friends' matches through a real ninemen-server over 127.0.0.1, with the time before a claim
// shortened: a game driven into a threefold repetition ends as a draw with its reason on both
// devices; a rematch offered and accepted moves both to a new game with the colours swapped;
// and once the friend has gone, the claim wins it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "draw_games.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "rules/notation.h"
#include "server_process.h"

namespace Tolvane {
namespace {

using protocol::Ending;
using protocol::EndReason;

class FriendServer : public ::testing::Test {
protected:
    void TearDown() override {
        white_.reset();
        black_.reset();
        server_.kill();
        std::filesystem::remove_all(folder_);
    }

    std::unique_ptr<FriendMatch> device(RemoteGame remote) const {
        return std::make_unique<FriendMatch>(
            std::move(remote), std::make_unique<WebSocketLink>(ServerAddress{"127.0.0.1", port_}));
    }
    // Polls both devices until `done` holds; false when it did not within the patience.
    bool pollUntil(const std::function<bool()>& done, std::chrono::seconds patience) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < end) {
            for (FriendMatch* m : {white_.get(), black_.get()})
                if (m != nullptr) m->poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Each device plays its turns of `turns` on its own match, as its person would.
    bool play(const std::vector<std::string>& turns) {
        std::size_t requested = 0;
        return pollUntil(
            [&] {
                for (FriendMatch* m : {white_.get(), black_.get()}) {
                    if (!m->game() || m->remote().pending() || m->remote().over()) continue;
                    const MatchView view = m->game()->view();
                    const std::size_t stored = m->remote().stored().size();
                    if (stored == turns.size() || view.played.size() != stored ||
                        view.state.getTurn() != m->remote().side() || requested > stored)
                        continue;
                    const TurnReading reading = readTurn(turns[stored], view.state);
                    EXPECT_TRUE(reading.turn) << turns[stored] << ": " << reading.error;
                    if (!reading.turn) return true;
                    m->game()->playWholeTurn(clicksOf(*reading.turn));
                    requested = stored + 1;
                }
                return white_->remote().over() && black_->remote().over();
            },
            std::chrono::seconds(30));
    }

    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ninemen-draw-" + std::to_string(getpid()));
    const unsigned short port_ = testing::freePort();
    testing::ServerProcess server_{folder_ / "games.sqlite", port_, {"--claim-after", "1"}};
    std::unique_ptr<FriendMatch> white_;
    std::unique_ptr<FriendMatch> black_;
};

TEST_F(FriendServer, ARepetitionDrawsARematchSwapsTheColoursAndAnAbsenceIsClaimed) {
    white_ = device(RemoteGame::creating(protocol::SideChoice::WHITE));
    ASSERT_TRUE(pollUntil([&] { return white_->remote().seated(); }, std::chrono::seconds(20)));
    const std::string first = white_->remote().code();
    black_ = device(RemoteGame::joining(first));

    // 1. The position after placing comes back twice: a draw, on both screens, in words.
    using namespace draw_games;
    ASSERT_TRUE(play(joined(PLACING, {SHUFFLE, SHUFFLE})))
        << white_->status() << " / " << black_->status();
    const Ending drawn{std::nullopt, EndReason::REPETITION};
    for (FriendMatch* m : {white_.get(), black_.get()}) {
        EXPECT_EQ(m->remote().ending(), drawn);
        EXPECT_EQ(m->remote().stored().size(), PLACING.size() + 2 * SHUFFLE.size());
        EXPECT_NE(m->status().find("Draw: the same position for the third time"), std::string::npos)
            << m->status();
        EXPECT_TRUE(m->over());
        EXPECT_FALSE(m->myTurn());
    }

    // 2. White offers a rematch; Black sees it offered and accepts it with the same key.
    white_->rematch();
    ASSERT_TRUE(pollUntil([&] { return black_->offer().has_value(); }, std::chrono::seconds(10)));
    EXPECT_EQ(black_->offer(), (protocol::OpenOffer{protocol::Offer::REMATCH, Side::White}));
    EXPECT_NE(black_->status().find("Your friend offers a rematch"), std::string::npos)
        << black_->status();
    black_->rematch();
    ASSERT_TRUE(pollUntil(
        [&] {
            return white_->remote().code() != first && black_->remote().code() != first &&
                   white_->game() && black_->game() && white_->friendPresent() &&
                   black_->friendPresent();
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(white_->remote().code(), black_->remote().code());
    EXPECT_EQ(white_->side(), Side::Black);
    EXPECT_EQ(black_->side(), Side::White);
    EXPECT_FALSE(white_->over());
    EXPECT_TRUE(black_->myTurn());
    EXPECT_TRUE(white_->game()->view().played.empty());
    EXPECT_EQ(white_->status(), "Rematch: you play Black: your friend's turn");

    // 3. The one who plays White now leaves; once the server's second has passed, the other
    // may claim the game, and does.
    EXPECT_FALSE(white_->claimAllowed());
    black_.reset();
    ASSERT_TRUE(pollUntil([&] { return white_->claimAllowed(); }, std::chrono::seconds(10)));
    white_->claim();
    ASSERT_TRUE(pollUntil([&] { return white_->over(); }, std::chrono::seconds(10)))
        << white_->status();
    EXPECT_EQ(white_->remote().ending(), (Ending{Side::Black, EndReason::ABANDONED}));
}

}  // namespace
}  // namespace Tolvane
