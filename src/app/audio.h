#pragma once

#include <array>

#include "ui/sound_cues.h"

namespace Tolvane {

// The speaker: OpenAL's default device, opened once, with one buffer and one source per sound,
// made from the program's own samples. If the device or anything after it fails, one line on
// standard error says so and the game plays on in silence. Event thread only; the match's
// threads never reach it.
class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Stops what plays if the cues ask for it, then starts each sound they name.
    void play(const Cues& cues);
    void stopAll();

private:
    bool open();
    void close();
    // On the page, a short vibration for a mill and the end of a match.
    static void vibrate(const Cues& cues);

    static constexpr int MILL_VIBRATION = 40;        // milliseconds
    static constexpr int MATCH_END_VIBRATION = 150;  // milliseconds

    void* device_ = nullptr;   // ALCdevice, kept opaque to the rest of the program
    void* context_ = nullptr;  // ALCcontext
    std::array<unsigned, SOUND_KINDS> buffers_{};
    std::array<unsigned, SOUND_KINDS> sources_{};
    bool ready_ = false;
};

}  // namespace Tolvane
