#pragma once

#include <optional>

#include "ui/motion.h"

namespace Tolvane {

// The sounds of a match, one of each kind.
enum class Sound {
    KNOCK,    // a piece set down: placed, or arrived at the end of its step or flight
    MILL,     // the piece that landed closed a mill
    REMOVAL,  // a removed piece has gone
    WIN,      // the match decided for the one person playing
    LOSS,     // the match decided against the one person playing
    END,      // the match decided with two persons playing, or none
};
inline constexpr int SOUND_KINDS = 6;

// What a frame asks of the speaker: first to stop whatever is still playing, then to start
// each sound in `start`.
struct Cues {
    bool stop = false;
    unsigned start = 0;  // a bit per Sound

    bool starts(Sound sound) const { return (start >> static_cast<int>(sound)) & 1U; }
    bool any() const { return stop || start != 0; }
    void add(Sound sound) { start |= 1U << static_cast<int>(sound); }
};

// What a frame of the match shows, as far as sound is concerned.
struct Heard {
    BoardChange change;              // the match's last change
    MotionFrame motion;              // that change's motion as this frame shows it
    std::optional<Side> winner;      // the side that has won, if the match is decided
    std::optional<Side> personSide;  // the side of the one person playing; none for two or none
    bool soundOn = true;
};

// Which sounds a match's frames ask for: each sound once, at the first frame that shows its
// moment of the motion (so a motion jumped to its end still sounds, once). A take-back, or sound
// switched off, stops what is still playing. Event thread; holds no clock of its own.
class SoundCues {
public:
    Cues hear(const Heard& frame);

private:
    // What has been sounded of the change followed last.
    BoardChange followed_;
    bool landed_ = true;
    bool gone_ = true;
    bool ended_ = false;
    std::optional<bool> soundOn_;  // as the frame before found it
};

}  // namespace Tolvane
