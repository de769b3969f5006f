#pragma once

#include <algorithm>
#include <chrono>

namespace Tolvane {

// A bucket of message allowances per connection: it holds up to BURST and refills at PER_SECOND.
// A message with the bucket empty waits until it refills, so a flood is slowed to the refill
// rate and every other connection is read as before.
class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double BURST = 40;
    static constexpr double PER_SECOND = 20;

    explicit RateLimit(Clock::time_point now) : last_(now) {}

    // Takes one message's allowance at `now`; returns how long to wait before reading the next.
    Clock::duration take(Clock::time_point now) {
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        allowance_ = std::min(BURST, allowance_ + elapsed * PER_SECOND) - 1;
        if (allowance_ >= 0) return Clock::duration::zero();
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(-allowance_ / PER_SECOND));
    }

private:
    double allowance_ = BURST;
    Clock::time_point last_;
};

}  // namespace Tolvane
