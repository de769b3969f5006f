#include "ui/sound_samples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tolvane {

namespace {

// One decaying partial of a sound: a sine of `hertz` (or noise, with hertz 0) that falls to
// 1/e of its `level` every `decay` seconds, starting `delay` seconds in.
struct Partial {
    double hertz;
    double level;
    double decay;
    double delay = 0;
};

// A fixed sequence, so that every run makes the same sounds.
class Noise {
public:
    double next() {
        state_ = state_ * 1664525U + 1013904223U;
        return static_cast<double>(state_ >> 8) / (1 << 23) - 1;
    }

private:
    std::uint32_t state_ = 12345;
};

std::vector<std::int16_t> render(double seconds, std::initializer_list<Partial> partials,
                                 double smoothing = 0) {
    const int length = static_cast<int>(seconds * SOUND_RATE);
    std::vector<double> mix(length, 0.0);
    for (const Partial& partial : partials) {
        Noise noise;
        double low = 0;  // noise through a one-pole low-pass: `smoothing` dulls it
        for (int i = static_cast<int>(partial.delay * SOUND_RATE); i < length; ++i) {
            const double t = static_cast<double>(i) / SOUND_RATE - partial.delay;
            double wave = 0;
            if (partial.hertz > 0) {
                wave = std::sin(2 * std::numbers::pi * partial.hertz * t);
            } else {
                low += (1 - smoothing) * (noise.next() - low);
                wave = low;
            }
            // A 2 ms rise keeps the start from clicking.
            const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / partial.decay);
            mix[i] += partial.level * envelope * wave;
        }
    }
    // The tail fades out over the last 10 ms, so that the end does not click either.
    const int fade = SOUND_RATE / 100;
    for (int i = std::max(0, length - fade); i < length; ++i)
        mix[i] *= static_cast<double>(length - i) / fade;
    // Every sound reaches the same quiet peak.
    double loudest = 1e-9;
    for (double s : mix)
        loudest = std::max(loudest, std::abs(s));
    std::vector<std::int16_t> samples(length);
    for (int i = 0; i < length; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(mix[i] / loudest * SOUND_PEAK * 32767));
    return samples;
}

// A plucked note of a phrase, `at` seconds in.
Partial note(double hertz, double at) {
    return {hertz, 1.0, 0.18, at};
}

}  // namespace

std::vector<std::int16_t> soundSamples(Sound sound) {
    switch (sound) {
        case Sound::KNOCK:  // wood: a low body and a short click of noise
            return render(0.12, {{190, 1.0, 0.025}, {430, 0.5, 0.015}, {0, 0.4, 0.006}}, 0.5);
        case Sound::MILL:  // brighter: a knock with a ringing pair of high tones over it
            return render(0.35, {{190, 0.8, 0.025}, {988, 0.7, 0.09}, {1480, 0.5, 0.07}});
        case Sound::REMOVAL:  // duller: a low thud of dark noise
            return render(0.2, {{110, 1.0, 0.05}, {0, 0.5, 0.03}}, 0.93);
        case Sound::WIN:  // rising
            return render(0.75, {note(523, 0), note(659, 0.14), note(784, 0.28), note(1047, 0.42)});
        case Sound::LOSS:  // falling, slower
            return render(0.8, {note(392, 0), note(330, 0.2), note(262, 0.4)});
        case Sound::END:  // neither: the same note twice
            return render(0.5, {note(523, 0), note(523, 0.16)});
    }
    return {};
}

}  // namespace Tolvane
