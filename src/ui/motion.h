#pragma once

#include <chrono>

#include "rules/global.h"
#include "rules/side.h"

namespace Tolvane {

// How long each kind of motion lasts. A placement and a person's own step are short, since the
// person has just chosen them and only needs to see them land; the computer's step is slow
// enough for the eye to follow it from one point to the other; a removal comes after the piece
// that closed the mill has arrived, and is slow enough to be noticed on a busy board.
inline constexpr std::chrono::milliseconds PLACEMENT_GROWTH{120};
inline constexpr std::chrono::milliseconds PERSON_SLIDE{120};
inline constexpr std::chrono::milliseconds COMPUTER_SLIDE{250};
inline constexpr std::chrono::milliseconds REMOVAL_SHRINK{200};

// The last change that a turn made to the board, as the match hands it to the screen. A turn's
// removal extends the change of the placement or step that closed its mill.
struct BoardChange {
    int serial = 0;           // counts the match's changes, a new number for each; 0: none yet
    Side side = Side::White;  // whose piece moved
    int from = -1;            // the point a step or flight left; -1 for a placement
    int to = -1;              // the point the piece went to; -1 for no piece at all (a take-back)
    int removed = -1;         // the point of the piece the turn removed, if any
    bool byPerson = false;
    bool closedMill = false;  // the piece that arrived closed a mill
};

// What a frame shows of the motion under way; with the defaults, nothing.
struct MotionFrame {
    // The piece of `side` (a point's content, as drawn) arriving on `to`: sliding from `from`,
    // or growing on its point for a placement, `arrival` (eased) of the way from 0 to 1.
    int side = Global::EMPTY;
    int from = -1;
    int to = -1;
    double arrival = 1;
    // The piece of `removedSide` leaving `removed`: `removal` (eased) from 0, whole, to 1, gone.
    int removedSide = Global::EMPTY;
    int removed = -1;
    double removal = 1;

    bool arriving() const { return to >= 0 && arrival < 1; }
    bool removing() const { return removed >= 0 && removal < 1; }
};

// The motion of the match's last change, worked out from the clock: a change not seen before
// starts moving at the first frame that shows it. Held by the match screen, event thread only.
class Motion {
public:
    using Clock = std::chrono::steady_clock;

    // Follows `change`, the match's last; a new one starts its motion at `now`. The removal
    // that extends the change followed last starts once that change's piece has arrived.
    void follow(const BoardChange& change, Clock::time_point now);
    // Jumps to the end of the change followed last.
    void finish();
    MotionFrame at(Clock::time_point now) const;
    bool moving(Clock::time_point now) const;

private:
    BoardChange followed_;
    Clock::time_point arrivalStart_;
    Clock::time_point arrivalEnd_;
    Clock::time_point removalStart_;
    Clock::time_point removalEnd_;
};

}  // namespace Tolvane
