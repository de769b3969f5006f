#include "ui/motion.h"

#include <algorithm>

namespace Tolvane {

namespace {

// Slow at both ends: a piece starts and stops gently, and is halfway at half the time.
double eased(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double progress(Motion::Clock::time_point now, Motion::Clock::time_point start,
                Motion::Clock::time_point end) {
    if (end <= start) return 1;
    return std::chrono::duration<double>(now - start) / (end - start);
}

Motion::Clock::duration arrivalLength(const BoardChange& change) {
    if (change.to < 0) return {};
    if (change.from < 0) return PLACEMENT_GROWTH;
    return change.byPerson ? PERSON_SLIDE : COMPUTER_SLIDE;
}

// The same turn's change, which its removal has extended since.
bool extendsWithRemoval(const BoardChange& next, const BoardChange& last) {
    return next.serial == last.serial + 1 && last.removed < 0 && next.removed >= 0 &&
           next.side == last.side && next.from == last.from && next.to == last.to;
}

}  // namespace

void Motion::follow(const BoardChange& change, Clock::time_point now) {
    if (change.serial == followed_.serial) return;
    if (extendsWithRemoval(change, followed_)) {
        // The piece that closed the mill is shown already, or still on its way.
        removalStart_ = std::max(now, arrivalEnd_);
    } else {
        arrivalStart_ = now;
        arrivalEnd_ = now + arrivalLength(change);
        removalStart_ = arrivalEnd_;
    }
    removalEnd_ = change.removed < 0 ? removalStart_ : removalStart_ + REMOVAL_SHRINK;
    followed_ = change;
}

void Motion::finish() {
    arrivalEnd_ = Clock::time_point::min();
    removalEnd_ = Clock::time_point::min();
}

MotionFrame Motion::at(Clock::time_point now) const {
    MotionFrame frame;
    if (now < arrivalEnd_) {
        frame.side = pieceOf(followed_.side);
        frame.from = followed_.from;
        frame.to = followed_.to;
        frame.arrival = eased(progress(now, arrivalStart_, arrivalEnd_));
    }
    if (now < removalEnd_) {
        frame.removedSide = pieceOf(opponent(followed_.side));
        frame.removed = followed_.removed;
        frame.removal = eased(progress(now, removalStart_, removalEnd_));
    }
    return frame;
}

bool Motion::moving(Clock::time_point now) const {
    return now < arrivalEnd_ || now < removalEnd_;
}

}  // namespace Tolvane
