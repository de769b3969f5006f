// Matches of every mode created and destroyed at random moments, the computer's search and
// pause included, while another thread clicks at random window positions on whichever match is
// current, as the window's mouse callback would, types keys of points' names and hands whole
// turns of random points, as the keyboard and the page's "Your turn" field would, and the screen
// asks for the turns' sounds.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include "match/game.h"
#include "match_support.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;

constexpr int COMPUTER = 2;
constexpr int MATCHES = 150;
// Keys of points' names, Escape, Backspace, and keys of other meanings.
constexpr std::string_view KEYS{"abcdefgABCDEFG12345678901234567\x1b\bMRUHV"};

TEST(MatchStress, CreateAndDestroyWhileClicking) {
    std::mutex handoff;  // guards `current` between this thread and the clicker
    std::shared_ptr<Game> current;
    std::atomic<bool> done{false};
    std::atomic<int> clicks{0};

    std::thread clicker([&] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> x(0, Global::SCREEN_WIDTH - 1);
        std::uniform_int_distribution<int> y(0, Global::SCREEN_HEIGHT - 1);
        std::uniform_int_distribution<int> point(0, POINT_COUNT - 1);
        std::uniform_int_distribution<int> pause(0, 300);
        while (!done) {
            {
                std::lock_guard lock(handoff);
                if (current) {
                    // Most clicks on a point, so that human turns make progress; some anywhere;
                    // some keys, a point's name's or others; some whole turns.
                    const unsigned kind = rng() % 8;
                    if (kind < 4) {
                        const auto [px, py] =
                            match_testing::matchBoard().windowPosition(point(rng));
                        current->mouse(match_testing::LEFT_BUTTON, match_testing::PRESS, px, py);
                    } else if (kind < 6) {
                        current->mouse(static_cast<int>(rng() % 3), static_cast<int>(rng() % 2),
                                       x(rng), y(rng));
                    } else if (kind == 6) {
                        current->typeKey(KEYS[rng() % KEYS.size()]);
                    } else {
                        current->playWholeTurn({point(rng), point(rng), point(rng)});
                    }
                    ++clicks;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        }
    });

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> lifetime(0, 20000);  // microseconds
    for (int i = 0; i < MATCHES; ++i) {
        const int mode = i % 4;
        // Half the matches pause a few milliseconds before each computer turn, so that some are
        // destroyed in a pause and others mid-search or mid-turn.
        const Pace pace = i % 8 < 4 ? Game::NO_PAUSE : Pace{5ms, 5ms};
        auto next = std::make_shared<Game>(mode & 1 ? COMPUTER : Game::HUMAN,
                                           mode & 2 ? COMPUTER : Game::HUMAN, State(), pace);
        std::shared_ptr<Game> old;
        {
            std::lock_guard lock(handoff);
            old = std::exchange(current, next);
        }
        old.reset();  // destroyed here, outside the lock, often while it is mid-turn

        // Read the match as the screen would while it lives for a random while, asking for its
        // sounds with sound switched off (S) now and then.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::microseconds(i % 5 == 0 ? 0 : lifetime(rng));
        do {
            {
                // This thread and the clicker both stand for the event thread, one at a time.
                std::lock_guard lock(handoff);
                next->soundCues(std::chrono::steady_clock::now(), rng() % 8 != 0);
            }
            const MatchView view = next->view();
            EXPECT_LE(view.state.count(Global::WHITE), 9);
            EXPECT_LE(view.state.count(Global::BLACK), 9);
        } while (std::chrono::steady_clock::now() < end);
        next.reset();
    }
    {
        std::lock_guard lock(handoff);
        current.reset();
    }
    done = true;
    clicker.join();
    EXPECT_GT(clicks.load(), 0);
}

}  // namespace
}  // namespace Tolvane
