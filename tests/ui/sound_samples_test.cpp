// The sounds' samples: short, quiet, without a click at either end, and each of its own
// character: the mill brighter than the knock, the removal duller, the win rising, the loss
// falling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/sound_samples.h"

namespace Tolvane {
namespace {

using Samples = std::vector<std::int16_t>;

double seconds(const Samples& samples) {
    return static_cast<double>(samples.size()) / SOUND_RATE;
}

int peak(const Samples& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int loudest = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    return loudest;
}

// Crossings of zero per second, weighted by loudness: how bright a stretch of sound is.
double brightness(const Samples& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, samples.size());
    double crossings = 0;
    double weight = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        const double loudness = std::abs(samples[i]) + std::abs(samples[i - 1]);
        if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings += loudness;
        weight += loudness;
    }
    return crossings / weight * SOUND_RATE;
}

TEST(SoundSamples, ShortQuietAndFreeOfClicks) {
    struct Case {
        Sound sound;
        const char* name;
        double longest;  // seconds
    };
    const std::vector<Case> cases{
        {Sound::KNOCK, "knock", 0.2}, {Sound::MILL, "mill", 0.5}, {Sound::REMOVAL, "removal", 0.3},
        {Sound::WIN, "win", 1.0},     {Sound::LOSS, "loss", 1.0}, {Sound::END, "end", 1.0},
    };
    const int quiet = static_cast<int>(SOUND_PEAK * 32767) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Samples samples = soundSamples(c.sound);
        EXPECT_GT(seconds(samples), 0.05);
        EXPECT_LE(seconds(samples), c.longest);
        // Loud enough to be heard, never more than the quiet peak.
        EXPECT_LE(peak(samples), quiet);
        EXPECT_GT(peak(samples), quiet / 2);
        // Starts and ends near silence: no click at either end.
        EXPECT_LT(std::abs(samples.front()), quiet / 50);
        EXPECT_LT(std::abs(samples.back()), quiet / 50);
    }
}

TEST(SoundSamples, EachHasItsOwnCharacter) {
    const Samples knock = soundSamples(Sound::KNOCK);
    EXPECT_GT(brightness(soundSamples(Sound::MILL)), 1.5 * brightness(knock));
    EXPECT_LT(brightness(soundSamples(Sound::REMOVAL)), 0.8 * brightness(knock));

    // The phrases' first note against their last.
    const auto firstAndLast = [](const Samples& phrase) {
        const std::size_t note = SOUND_RATE / 10;
        return std::pair{brightness(phrase, 0, note),
                         brightness(phrase, phrase.size() - 3 * note, phrase.size() - 2 * note)};
    };
    const auto [winFirst, winLast] = firstAndLast(soundSamples(Sound::WIN));
    EXPECT_GT(winLast, 1.5 * winFirst) << "the win rises";
    const auto [lossFirst, lossLast] = firstAndLast(soundSamples(Sound::LOSS));
    EXPECT_LT(lossLast, 0.8 * lossFirst) << "the loss falls";
    EXPECT_NE(soundSamples(Sound::END), soundSamples(Sound::WIN));
    EXPECT_NE(soundSamples(Sound::END), soundSamples(Sound::LOSS));
}

}  // namespace
}  // namespace Tolvane
