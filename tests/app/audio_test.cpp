// The speaker through OpenAL Soft: what it plays reaches the device, a stop cuts it short, and
// without a device it says so once and stays silent.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "app/audio.h"
#include "app/wave_file.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;

// Well above the wave writer's silence, well below the quietest sound's peak.
constexpr double HEARD = 0.02;

Cues starting(Sound sound) {
    Cues cues;
    cues.add(sound);
    return cues;
}

TEST(Audio, PlaysEachCueAndStopsWhatPlays) {
    Listening::WaveBackend backend("audio");
    {
        Audio audio;
        std::this_thread::sleep_for(300ms);  // silence first
        audio.play(starting(Sound::KNOCK));
        std::this_thread::sleep_for(500ms);
        audio.play(starting(Sound::WIN));  // the longest phrase, cut short after 100 ms
        std::this_thread::sleep_for(100ms);
        audio.play(Cues{true, 0});
        std::this_thread::sleep_for(600ms);
    }
    const Listening::Recording heard = backend.recording();
    ASSERT_GT(heard.seconds(), 1.2) << "the wave writer wrote " << heard.seconds() << " s";
    const std::vector<double> onsets = heard.onsets(HEARD, 0.2);
    ASSERT_EQ(onsets.size(), 2U) << "the knock and the phrase, and nothing else";
    EXPECT_NEAR(onsets[1] - onsets[0], 0.5, 0.1);
    EXPECT_LT(heard.peak(0, onsets[0] - 0.01), HEARD) << "silence before the first cue";
    // The knock is over long before the phrase; the phrase, stopped, never reaches its end.
    EXPECT_LT(heard.peak(onsets[0] + 0.2, onsets[1] - 0.01), HEARD);
    EXPECT_LT(heard.peak(onsets[1] + 0.2, heard.seconds()), HEARD) << "the stop came too late";
}

// OpenAL Soft reads its drivers and configuration once per process: after the test above in the
// same process, the writer's file is one whose folder has gone, which fails the device as well.
TEST(Audio, WithoutADeviceSaysSoOnceAndPlaysNothing) {
    Listening::WaveBackend backend("no-device", "no-such-driver");
    testing::internal::CaptureStderr();
    {
        Audio audio;
        audio.play(starting(Sound::MILL));
        audio.play(Cues{true, 0});
        audio.stopAll();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // OpenAL Soft may log its own complaint; the game's is one line.
    std::istringstream lines(said);
    int ours = 0;
    for (std::string line; std::getline(lines, line);)
        ours += line.starts_with("ninemen: ") ? 1 : 0;
    EXPECT_EQ(ours, 1) << said;
    EXPECT_NE(said.find("no sound"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(backend.file()));
}

}  // namespace
}  // namespace Tolvane
