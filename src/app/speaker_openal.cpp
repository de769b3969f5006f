/*
 * Plays the game's sounds through OpenAL. Opening takes the default device, makes a context
 * current on it, then fills one buffer per sound and ties it to a source of its own, so starting a
 * sound later only plays a ready source. The sound's enum value indexes both arrays, in loading
 * and in playing. A failure at any step yields null, and the half-built Device releases what it
 * had got.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/speaker.h"
#include "ui/sound_samples.h"

namespace Tolvane {

namespace {

// One source at a time: Emscripten's alSourceStopv (3.1.6, Debian's) fails on any source.
void stopEach(const std::array<ALuint, SOUND_KINDS>& sources) {
    for (ALuint source : sources)
        alSourceStop(source);
}

}  // namespace

// One source per sound, each with its buffer: a sound started again restarts.
struct Speaker::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::array<ALuint, SOUND_KINDS> buffers{};
    std::array<ALuint, SOUND_KINDS> sources{};
    bool loaded = false;

    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source; the context must go before its device closes.
    ~Device() {
        if (loaded) {
            stopEach(sources);
            alDeleteSources(SOUND_KINDS, sources.data());
            alDeleteBuffers(SOUND_KINDS, buffers.data());
        }
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    bool load() {
        alGetError();  // clears an error left from before
        alGenBuffers(SOUND_KINDS, buffers.data());
        if (alGetError() != AL_NO_ERROR) return false;
        alGenSources(SOUND_KINDS, sources.data());
        if (alGetError() != AL_NO_ERROR) {
            // The destructor skips the buffers while loaded is false, so they are freed here.
            alDeleteBuffers(SOUND_KINDS, buffers.data());
            return false;
        }
        // Set before the filling, so that a failure below still has the destructor delete both
        // sets.
        loaded = true;
        for (int s = 0; s < SOUND_KINDS; ++s) {
            const std::vector<std::int16_t> samples = soundSamples(static_cast<Sound>(s));
            // The size is in bytes: 1000 samples are passed as 2000.
            alBufferData(buffers[s], AL_FORMAT_MONO16, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), SOUND_RATE);
            alSourcei(sources[s], AL_BUFFER, static_cast<ALint>(buffers[s]));
        }
        // OpenAL keeps the first error until it is read, so one check covers the whole loop.
        return alGetError() == AL_NO_ERROR;
    }
};

std::unique_ptr<Speaker> Speaker::open() {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) return nullptr;
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) return nullptr;
    if (!device->load()) return nullptr;
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<Speaker>(new Speaker(std::move(device)));
}

Speaker::Speaker(std::unique_ptr<Device> device) : device_(std::move(device)) {}

// Defaulted here, where Device is complete, as unique_ptr needs to delete it.
Speaker::~Speaker() = default;

void Speaker::start(Sound sound) {
    alSourcePlay(device_->sources[static_cast<int>(sound)]);
}

void Speaker::stopAll() {
    stopEach(device_->sources);
}

}  // namespace Tolvane
