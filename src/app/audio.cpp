#include "app/audio.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cstdio>

#include "app/speaker.h"

namespace Tolvane {

Audio::Audio() : speaker_(Speaker::open()) {
    // C's stdio rather than iostream, which would add a tenth of a megabyte to the page.
    if (!speaker_)
        std::fputs("ninemen: no sound (no audio device could be used); playing on in silence\n",
                   stderr);
}

Audio::~Audio() = default;

void Audio::play(const Cues& cues) {
    vibrate(cues);
    if (!speaker_) return;
    if (cues.stop) speaker_->stopAll();
    for (int s = 0; s < SOUND_KINDS; ++s)
        if (cues.starts(static_cast<Sound>(s))) speaker_->start(static_cast<Sound>(s));
}

void Audio::stopAll() {
    if (speaker_) speaker_->stopAll();
}

void Audio::vibrate(const Cues& cues) {
#ifdef __EMSCRIPTEN__
    // A phone in the hand feels a mill and the end of the match; a browser that cannot vibrate
    // ignores this.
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

}  // namespace Tolvane
