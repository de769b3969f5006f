#pragma once

#include <cstdint>
#include <vector>

#include "ui/sound_cues.h"

namespace Tolvane {

// The rate every sound is made at: enough for the brightest of them, and small buffers.
inline constexpr int SOUND_RATE = 22050;
// The loudest any sample gets, as a share of full scale: quiet enough for a shared room.
inline constexpr double SOUND_PEAK = 0.25;

// The 16-bit mono samples of `sound`, made by the program itself: short decaying bursts of
// noise and sine for the pieces, a few plucked notes for the end of a match.
std::vector<std::int16_t> soundSamples(Sound sound);

}  // namespace Tolvane
