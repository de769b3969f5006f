// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/speaker.h"
#include "ui/sound_samples.h"

namespace Tolvane {

namespace {

// A whole WAV file in memory, which PlaySound plays as it would a file.
std::vector<char> waveImage(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::vector<char> image;
    const auto put = [&image](std::uint32_t value, int bytes) {
        for (int b = 0; b < bytes; ++b)
            image.push_back(static_cast<char>(value >> (8 * b) & 0xFF));
    };
    const auto tag = [&image](const char* name) { image.insert(image.end(), name, name + 4); };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);              // the format's size
    put(1, 2);               // PCM
    put(1, 2);               // mono
    put(SOUND_RATE, 4);      // samples a second
    put(SOUND_RATE * 2, 4);  // bytes a second
    put(2, 2);               // bytes a frame
    put(16, 2);              // bits a sample
    tag("data");
    put(dataBytes, 4);
    const std::size_t header = image.size();
    image.resize(header + dataBytes);
    std::memcpy(image.data() + header, samples.data(), dataBytes);
    return image;
}

}  // namespace

// Windows' own player: one sound at a time, a new one cutting the one before short; the sounds
// that one frame starts together are few and short, and the later (the phrase, the removal) is
// the one to hear.
struct Speaker::Device {
    std::array<std::vector<char>, SOUND_KINDS> images;
};

std::unique_ptr<Speaker> Speaker::open() {
    // No device to play on: waveOutGetNumDevs counts none.
    if (waveOutGetNumDevs() == 0) return nullptr;
    auto device = std::make_unique<Device>();
    for (int s = 0; s < SOUND_KINDS; ++s)
        device->images[s] = waveImage(soundSamples(static_cast<Sound>(s)));
    return std::unique_ptr<Speaker>(new Speaker(std::move(device)));
}

Speaker::Speaker(std::unique_ptr<Device> device) : device_(std::move(device)) {}

Speaker::~Speaker() {
    stopAll();
}

void Speaker::start(Sound sound) {
    PlaySoundA(device_->images[static_cast<int>(sound)].data(), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void Speaker::stopAll() {
    PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace Tolvane
