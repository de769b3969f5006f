#include "app/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <iostream>
#include <vector>

#include "ui/sound_samples.h"

namespace Tolvane {

namespace {

ALCdevice* asDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}

}  // namespace

Audio::Audio() {
    ready_ = open();
    if (!ready_) {
        std::cerr << "ninemen: no sound (the audio device could not be opened); playing on in "
                     "silence\n";
        close();
    }
}

Audio::~Audio() {
    close();
}

bool Audio::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    device_ = device;
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    context_ = context;
    if (!context || !alcMakeContextCurrent(context)) return false;

    alGetError();  // clears an error left from before
    alGenBuffers(SOUND_KINDS, buffers_.data());
    alGenSources(SOUND_KINDS, sources_.data());
    if (alGetError() != AL_NO_ERROR) return false;
    for (int s = 0; s < SOUND_KINDS; ++s) {
        const std::vector<std::int16_t> samples = soundSamples(static_cast<Sound>(s));
        alBufferData(buffers_[s], AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), SOUND_RATE);
        alSourcei(sources_[s], AL_BUFFER, static_cast<ALint>(buffers_[s]));
    }
    return alGetError() == AL_NO_ERROR;
}

void Audio::close() {
    if (context_) {
        if (sources_[0] != 0) {
            alSourceStopv(SOUND_KINDS, sources_.data());
            alDeleteSources(SOUND_KINDS, sources_.data());
        }
        if (buffers_[0] != 0) alDeleteBuffers(SOUND_KINDS, buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(asDevice(device_));
    context_ = device_ = nullptr;
    sources_ = {};
    buffers_ = {};
    ready_ = false;
}

void Audio::play(const Cues& cues) {
    vibrate(cues);
    if (!ready_ || !cues.any()) return;
    if (cues.stop) stopAll();
    for (int s = 0; s < SOUND_KINDS; ++s)
        if (cues.starts(static_cast<Sound>(s))) alSourcePlay(sources_[s]);
}

void Audio::vibrate(const Cues& cues) {
#ifdef __EMSCRIPTEN__
    // A phone in the hand feels a mill and the end of the match; the browser ignores this
    // where it cannot vibrate.
    const bool ended =
        cues.starts(Sound::WIN) || cues.starts(Sound::LOSS) || cues.starts(Sound::END);
    if (ended)
        emscripten_vibrate(MATCH_END_VIBRATION);
    else if (cues.starts(Sound::MILL))
        emscripten_vibrate(MILL_VIBRATION);
#else
    (void)cues;
#endif
}

void Audio::stopAll() {
    if (ready_) alSourceStopv(SOUND_KINDS, sources_.data());
}

}  // namespace Tolvane
