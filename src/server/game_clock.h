#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "protocol/clock.h"
#include "protocol/server_message.h"
#include "rules/side.h"

namespace Tolvane {

using Millis = std::chrono::milliseconds;
// The server's clock to the millisecond, passed in so that tests choose the time.
using Instant = std::chrono::time_point<std::chrono::system_clock, Millis>;

// The end a clock brings about unless a turn comes first.
struct ClockDeadline {
    Instant at;
    protocol::Ending ending;
};

// The time of one game's two sides. A side's time runs from the moment its opponent's turn is
// stored until its own turn is stored; White's first turn follows no turn of the opponent's, so
// nothing runs before it. After each turn the mover gets the increment ("M+S"), or a whole new
// turn's time ("Nd": each turn has its own N days, nothing carried over). A side whose first turn
// is not stored within FIRST_TURN_LIMIT of its becoming due aborts the game; a side whose time
// runs out loses it. A game without a clock has no time and no deadline.
class GameClock {
public:
    static constexpr Millis FIRST_TURN_LIMIT = std::chrono::seconds(30);

    explicit GameClock(protocol::ClockSetting setting = {});

    const protocol::ClockSetting& setting() const { return setting_; }
    bool timed() const { return setting_.kind != protocol::ClockKind::NONE; }
    // Each side's time before its first turn.
    Millis initial() const;

    // Both seats are taken at `now`: White's first turn is due.
    void begin(Instant now);
    // `turns` turns stand, the side to move is `toMove` and each side has the time given: the
    // clock of a game loaded again, or after a take-back, runs from `now` and not before, so that
    // time the server was down is charged to nobody.
    void resume(Millis white, Millis black, Side toMove, int turns, Instant now);
    // A turn of `side`'s was stored at `now`.
    void turnStored(Side side, Instant now);
    // The game ended at `now`: the running time is charged and stops.
    void stop(Instant now);

    // `side`'s time left at `now`, never below zero; zero in a game without a clock.
    Millis remaining(Side side, Instant now) const;
    // The side whose time runs; none before White's first turn, after the end and without a
    // clock.
    std::optional<Side> running() const;
    // The first-turn limit or the running side's time out, whichever comes first.
    std::optional<ClockDeadline> deadline() const;

private:
    protocol::ClockSetting setting_;
    std::array<Millis, 2> left_{};  // by side (indexOf), as at `since_`
    std::optional<Side> toMove_;    // none before the start and after the end
    int turns_ = 0;
    Instant since_{};
};

}  // namespace Tolvane
