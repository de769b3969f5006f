/*
 * Charges each side for the time its turns take and works out when the game ends if no turn comes.
 * Nothing ticks: left_ holds the times as they stood at since_, and remaining() takes off what has
 * passed since then for the running side. begin or resume starts the clock, turnStored hands it to
 * the opponent, and stop ends it by clearing toMove_.
 */
#include "server/game_clock.h"

#include <algorithm>

#include "rules/side.h"

namespace Tolvane {

using protocol::ClockKind;
using protocol::EndReason;

namespace {

// White moves at turns 1, 3, ...: `side`'s first turn is still to come while fewer than this
// many turns stand.
int turnsBeforeFirstOf(Side side) {
    // With one turn stored, 1 < 2 holds for Black, whose first turn is due, and 1 < 1 fails for
    // White.
    return side == Side::White ? 1 : 2;
}

}  // namespace

GameClock::GameClock(protocol::ClockSetting setting) : setting_(setting) {
    left_.fill(initial());
}

Millis GameClock::initial() const {
    switch (setting_.kind) {
        case ClockKind::NONE:
            break;
        case ClockKind::INCREMENT:
            return std::chrono::minutes(setting_.minutes);
        case ClockKind::DAILY:
            return std::chrono::days(setting_.days);
    }
    return Millis::zero();
}

void GameClock::begin(Instant now) {
    resume(initial(), initial(), Side::White, 0, now);
}

void GameClock::resume(Millis white, Millis black, Side toMove, int turns, Instant now) {
    if (!timed()) return;
    left_[indexOf(Side::White)] = white;
    left_[indexOf(Side::Black)] = black;
    toMove_ = toMove;
    turns_ = turns;
    since_ = now;
}

void GameClock::turnStored(Side side, Instant now) {
    if (!timed() || toMove_ != side) return;
    Millis& left = left_[indexOf(side)];
    // Read before toMove_, turns_ and since_ change, as remaining() depends on all three. White's
    // first turn is free: at 5+3 its 300 s become 303 s.
    left = remaining(side, now);
    if (setting_.kind == ClockKind::INCREMENT)
        left += std::chrono::seconds(setting_.increment);
    else
        left = initial();
    toMove_ = opponent(side);
    ++turns_;
    since_ = now;
}

void GameClock::stop(Instant now) {
    if (!toMove_) return;
    left_[indexOf(*toMove_)] = remaining(*toMove_, now);
    toMove_.reset();
}

std::optional<Side> GameClock::running() const {
    // Nothing of the opponent's is stored before White's first turn.
    if (turns_ == 0) return std::nullopt;
    return toMove_;
}

Millis GameClock::remaining(Side side, Instant now) const {
    const Millis left = left_[indexOf(side)];
    if (running() != side) return left;
    return std::max(Millis::zero(), left - (now - since_));
}

std::optional<ClockDeadline> GameClock::deadline() const {
    if (!toMove_) return std::nullopt;
    const Side side = *toMove_;
    std::optional<ClockDeadline> due;
    if (turns_ < turnsBeforeFirstOf(side))
        due = ClockDeadline{since_ + FIRST_TURN_LIMIT, {std::nullopt, EndReason::ABORTED}};
    // On Black's first turn both limits run: with one minute each, the abort at 30 s comes before
    // the time out at 60 s.
    if (running() == side) {
        const Instant out = since_ + left_[indexOf(side)];
        if (!due || out < due->at) due = ClockDeadline{out, {opponent(side), EndReason::TIME}};
    }
    return due;
}

}  // namespace Tolvane
