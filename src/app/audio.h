#pragma once

#include <memory>

#include "ui/sound_cues.h"

namespace Tolvane {

class Speaker;

// What a frame's cues do: sounds on the platform's speaker, opened once at construction, and on
// the page a short vibration for a mill and the end of a match. Without a speaker (no device,
// or one that fails) one line on standard error says so and the game plays on in silence.
// Event thread only; the match's threads never reach it.
class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Stops what plays if the cues ask for it, then starts each sound they name.
    void play(const Cues& cues);
    void stopAll();

    static constexpr int MILL_VIBRATION = 40;        // milliseconds
    static constexpr int MATCH_END_VIBRATION = 150;  // milliseconds

private:
    static void vibrate(const Cues& cues);

    std::unique_ptr<Speaker> speaker_;
};

}  // namespace Tolvane
