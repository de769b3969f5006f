#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/wave_file.h"
#include "live_game.h"

// The real game heard through OpenAL Soft's wave writer, which records what it plays to a file
// in real time: a placement and a mill sound when their motion shows them, and nothing else;
// with S, nothing at all; and without any audio device the game plays on.
namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Tolvane::Listening::Recording;
using Tolvane::Listening::WaveBackend;

// Well above the writer's silence, well below the quietest sound's peak.
constexpr double HEARD = 0.02;
// Longer than any sound of a piece: after this, a sound's moment is over.
constexpr double LONGEST_SOUND = 0.4;
// Between a click and the first frame that shows it, at worst in the sanitizer builds.
constexpr double LATENCY = 0.25;

// A game whose OpenAL Soft plays into a file (or, with a driver that does not exist, finds no
// device); the wave writer is set up before the game starts.
template <const char* Driver>
class HeardGame : public LiveGame {
protected:
    void SetUp() override {
        if (std::getenv("NINEMEN_E2E_COMMAND") != nullptr)
            GTEST_SKIP() << "OpenAL Soft's wave writer is a Linux build's";
        LiveGame::SetUp();
    }

    // Closes the window, as a person does, and waits for the game to end well.
    void closeAndExpectCleanExit() {
        closeWindow();
        int status = 0;
        ASSERT_TRUE(waitForExit(&status));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    // Places a piece on `point` by a click in a match between two persons; gives the moment of
    // the click, in seconds since `start`.
    double place(int point, Piece colour, BoardPicture& expected, Clock::time_point start) {
        const auto clicked = Clock::now();
        clickPoint(point);
        expected[point] = colour;
        EXPECT_TRUE(waitForBoard("a piece on point " + std::to_string(point),
                                 [&](const BoardPicture& b) { return b == expected; }));
        return std::chrono::duration<double>(clicked - start).count();
    }

    WaveBackend backend_{"e2e", Driver};
};

constexpr char WAVE[] = "wave";
constexpr char NO_DEVICE[] = "no-such-driver";
using Heard = HeardGame<WAVE>;
using Unheard = HeardGame<NO_DEVICE>;

// Crossings of zero per second over the first tenth of a second from `at`: how bright it is.
double brightness(const Recording& heard, double at) {
    const auto from = static_cast<std::size_t>(at * heard.rate);
    const auto to = std::min(heard.samples.size(), from + heard.rate / 10);
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += (heard.samples[i - 1] < 0) != (heard.samples[i] < 0) ? 1 : 0;
    return crossings * 10.0;
}

TEST_F(Heard, APlacementKnocksAndAMillRingsWhenTheyLandAndRestIsSilent) {
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board",
                             [](const BoardPicture& b) { return countOf(b, Piece::Empty) == 24; }));
    const auto start = Clock::now();
    std::this_thread::sleep_for(700ms);  // a moment of rest first

    BoardPicture expected{};
    expected.fill(Piece::Empty);
    std::vector<double> clicks;
    for (const auto& [point, colour] : MILL_OPENING) {
        clicks.push_back(place(point, colour, expected, start));
        std::this_thread::sleep_for(600ms);
    }
    clicks.push_back(place(9, Piece::Empty, expected, start));  // the mill's removal
    std::this_thread::sleep_for(700ms);
    closeAndExpectCleanExit();

    const Recording heard = backend_.recording();
    ASSERT_GT(heard.seconds(), 4.0) << "the wave writer wrote " << heard.seconds() << " s";
    const std::vector<double> onsets = heard.onsets(HEARD, 0.2);
    ASSERT_EQ(onsets.size(), clicks.size()) << "one sound for each turn's moment, no more";

    // Each sound comes when its piece has landed (or, for the removal, gone): the same time
    // after its click for each, within the frames' latency.
    const double offset = onsets[0] - clicks[0];
    const std::vector<double> motion{0.12, 0.12, 0.12, 0.12, 0.12, 0.2};
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        EXPECT_NEAR(onsets[i] - offset - clicks[i], motion[i] - motion[0], LATENCY);
        // Silence from the end of this sound to the next.
        const double next = i + 1 < onsets.size() ? onsets[i + 1] : heard.seconds();
        EXPECT_LT(heard.peak(onsets[i] + LONGEST_SOUND, next - 0.01), HEARD);
    }
    EXPECT_LT(heard.peak(0, onsets[0] - 0.01), HEARD) << "sound before the first placement";
    // The mill, fifth, rings brighter than the knock of a plain placement.
    EXPECT_GT(brightness(heard, onsets[4]), 1.5 * brightness(heard, onsets[0]));
}

TEST_F(Heard, SSilencesTheMatchThroughout) {
    typeKey(XK_h);
    ASSERT_TRUE(waitForBoard("an empty board",
                             [](const BoardPicture& b) { return countOf(b, Piece::Empty) == 24; }));
    typeKey(XK_s);
    const auto start = Clock::now();
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    for (const auto& [point, colour] : std::vector<std::pair<int, Piece>>{{0, Piece::White},
                                                                          {9, Piece::Black},
                                                                          {1, Piece::White},
                                                                          {10, Piece::Black},
                                                                          {2, Piece::White},
                                                                          {9, Piece::Empty}}) {
        place(point, colour, expected, start);
        std::this_thread::sleep_for(300ms);
    }
    closeAndExpectCleanExit();

    const Recording heard = backend_.recording();
    ASSERT_GT(heard.seconds(), 2.0) << "the wave writer wrote " << heard.seconds() << " s";
    EXPECT_LT(heard.peak(0, heard.seconds()), HEARD);
}

TEST_F(Unheard, WithoutAnAudioDeviceAWholeOpeningIsPlayed) {
    typeKey(XK_h);
    BoardPicture expected{};
    expected.fill(Piece::Empty);
    ASSERT_TRUE(
        waitForBoard("an empty board", [&](const BoardPicture& b) { return b == expected; }));
    // Eighteen placements, taking turns, that close no mill.
    const std::vector<int> points{21, 15, 12, 7, 20, 3, 6, 22, 4, 16, 19, 13, 17, 5, 2, 10, 9, 14};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("placement " + std::to_string(i + 1));
        place(points[i], i % 2 == 0 ? Piece::White : Piece::Black, expected, start);
        ASSERT_FALSE(HasFailure());
    }
    closeAndExpectCleanExit();
    EXPECT_FALSE(std::filesystem::exists(backend_.file()));
}

}  // namespace
}  // namespace e2e
