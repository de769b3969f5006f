#include "ui/sound_cues.h"

namespace Tolvane {

namespace {

// The same turn's piece, whose removal has extended the change since it was followed.
bool sameArrival(const BoardChange& a, const BoardChange& b) {
    return a.side == b.side && a.from == b.from && a.to == b.to && a.serial == b.serial + 1 &&
           b.removed < 0;
}

Sound phrase(Side winner, std::optional<Side> personSide) {
    if (!personSide) return Sound::END;
    return winner == personSide ? Sound::WIN : Sound::LOSS;
}

}  // namespace

Cues SoundCues::hear(const Heard& frame) {
    Cues cues;
    const BoardChange& change = frame.change;
    if (change.serial != followed_.serial) {
        if (change.to < 0) {
            // A take-back: the turns whose sounds may still play are no longer on the board.
            cues.stop = true;
            landed_ = gone_ = true;
        } else if (!sameArrival(change, followed_)) {
            landed_ = false;
            gone_ = change.removed < 0;
        } else {
            gone_ = false;
        }
        followed_ = change;
    }
    if (!frame.winner) ended_ = false;
    if (soundOn_.value_or(false) && !frame.soundOn) cues.stop = true;
    soundOn_ = frame.soundOn;

    // Each moment is sounded once, whether or not sound is on to hear it.
    const MotionFrame& motion = frame.motion;
    const bool arrived = !motion.arriving();
    if (!landed_ && arrived) {
        landed_ = true;
        if (frame.soundOn) cues.add(change.closedMill ? Sound::MILL : Sound::KNOCK);
    }
    if (!gone_ && arrived && !motion.removing()) {
        gone_ = true;
        if (frame.soundOn) cues.add(Sound::REMOVAL);
    }
    if (!ended_ && frame.winner && landed_ && gone_) {
        ended_ = true;
        if (frame.soundOn) cues.add(phrase(*frame.winner, frame.personSide));
    }
    return cues;
}

}  // namespace Tolvane
