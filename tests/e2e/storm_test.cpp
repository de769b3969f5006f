#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "live_game.h"

// A storm of random input on the real window: keys of every meaning (points' names, modes,
// strengths, take-back, redo, hint, sound, describe), clicks on points and anywhere, and new
// window sizes, at random moments of matches of every mode. Afterwards the game must still
// answer and close cleanly; the AddressSanitizer build's game ends with an error status on any
// fault it finds.
namespace e2e {
namespace {

using namespace std::chrono_literals;

// A seed of its own, so that a failing storm can be replayed.
constexpr std::uint32_t SEED = 20261216;
constexpr int EVENTS = 600;
constexpr int EPISODE = 40;  // events from one choice of a mode to the next

struct StormKey {
    KeySym key;
    bool shifted;
};

// Points' names in either case, every digit, the keys of other meanings, and keys of none.
constexpr std::array<StormKey, 31> KEYS{{
    {XK_a, false},         {XK_b, false}, {XK_c, false}, {XK_d, false}, {XK_e, false},
    {XK_f, false},         {XK_g, false}, {XK_a, true},  {XK_d, true},  {XK_g, true},
    {XK_1, false},         {XK_2, false}, {XK_3, false}, {XK_4, false}, {XK_5, false},
    {XK_6, false},         {XK_7, false}, {XK_8, false}, {XK_0, false}, {XK_Escape, false},
    {XK_BackSpace, false}, {XK_m, false}, {XK_r, false}, {XK_u, false}, {XK_h, false},
    {XK_s, false},         {XK_v, false}, {XK_w, false}, {XK_x, false}, {XK_Return, false},
    {XK_space, false},
}};

class Storm : public LiveGame {
protected:
    // Leaves whatever screen shows for the menu, at the window's first size: M leaves a match,
    // and on the menu it names no mode and leads to the empty match screen, which M leaves.
    ::testing::AssertionResult toTheMenu(Frame* frame) {
        resizeWindow(WINDOW_WIDTH, WINDOW_HEIGHT);
        for (int tries = 0; tries < 3; ++tries) {
            if (auto shown = waitForSteadyFrame(frame); !shown) return shown;
            if (looksLikeMenu(*frame)) return ::testing::AssertionSuccess();
            typeKey(XK_m);
            waitForFrame("the menu", looksLikeMenu, frame, 2s);
        }
        return ::testing::AssertionFailure() << "M never led to the menu";
    }
};

TEST_F(Storm, RandomKeysClicksAndSizesLeaveTheGameAnswering) {
    std::mt19937 rng(SEED);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    constexpr std::array<KeySym, 4> MODES{XK_w, XK_b, XK_x, XK_h};
    Frame frame;
    int width = WINDOW_WIDTH;
    int height = WINDOW_HEIGHT;
    for (int i = 0; i < EVENTS; ++i) {
        // Every so often a match of a random mode at a random strength, so that most of the
        // storm falls on a match rather than on the menu or the empty match screen.
        if (i % EPISODE == 0) {
            ASSERT_TRUE(toTheMenu(&frame)) << "before event " << i;
            width = WINDOW_WIDTH;
            height = WINDOW_HEIGHT;
            typeKey(XK_1 + below(5));
            typeKey(MODES[below(4)]);
        }
        const int kind = below(20);
        if (kind < 8) {
            const StormKey k = KEYS[below(static_cast<int>(KEYS.size()))];
            typeKey(k.key, k.shifted);
        } else if (kind < 13) {
            clickPoint(below(24));
        } else if (kind < 16) {
            clickAt(below(width), below(height));
        } else if (kind < 19) {
            // Take-back, and redo by both of its chords.
            const int chord = below(3);
            if (chord == 0) typeChord(XK_Control_L, XK_z);
            if (chord == 1) typeChord(XK_Control_L, XK_y);
            if (chord == 2) typeChord(XK_Control_L, XK_Shift_L, XK_z);
        } else {
            width = 300 + below(700);
            height = 300 + below(700);
            resizeWindow(width, height);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(below(40)));
    }

    // Still answering: the menu, a new match of two people and a click on its board.
    ASSERT_TRUE(toTheMenu(&frame));
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board",
                             [](const BoardPicture& b) { return countOf(b, Piece::Empty) == 24; }));
    clickPoint(0);
    ASSERT_TRUE(waitForBoard("White's piece on a7", [](const BoardPicture& b) {
        return b[0] == Piece::White && countOf(b, Piece::Empty) == 23;
    }));

    closeWindow();
    int status = 0;
    ASSERT_TRUE(waitForExit(&status));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace e2e
