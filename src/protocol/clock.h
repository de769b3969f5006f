#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A game's time control as the messages name it: "none"; "M+S", M minutes for each side and S
// seconds added after each of its turns; or "Nd", N days for each turn.
namespace Tolvane::protocol {

enum class ClockKind { NONE, INCREMENT, DAILY };

struct ClockSetting {
    ClockKind kind = ClockKind::NONE;
    int minutes = 0;    // increment: each side's time at the start
    int increment = 0;  // increment: seconds added after each turn
    int days = 0;       // daily: the time for each turn

    friend bool operator==(const ClockSetting&, const ClockSetting&) = default;
};

inline constexpr int MOST_CLOCK_MINUTES = 180;
inline constexpr int MOST_CLOCK_INCREMENT = 60;
inline constexpr int MOST_CLOCK_DAYS = 14;

std::string writeClock(const ClockSetting& clock);

struct ClockReading {
    std::optional<ClockSetting> clock{};
    std::string error{};  // empty when `clock` holds the setting read
};

// Reads a setting as writeClock writes it: numbers in decimal without leading zeros, within
// 1..MOST_CLOCK_MINUTES minutes, 0..MOST_CLOCK_INCREMENT seconds and 1..MOST_CLOCK_DAYS days.
ClockReading readClock(std::string_view text);

}  // namespace Tolvane::protocol
