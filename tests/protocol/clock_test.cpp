// A game's time control as the messages name it: every form read and written back, and every
// setting out of its bounds or of no form refused with its reason.

#include <gtest/gtest.h>

#include <string>

#include "protocol/clock.h"

namespace Tolvane::protocol {
namespace {

TEST(ClockSettings, EveryFormIsReadAndWrittenBack) {
    const struct {
        const char* text;
        ClockSetting clock;
    } cases[] = {
        {"none", {}},
        {"1+0", {.kind = ClockKind::INCREMENT, .minutes = 1, .increment = 0}},
        {"5+3", {.kind = ClockKind::INCREMENT, .minutes = 5, .increment = 3}},
        {"180+60", {.kind = ClockKind::INCREMENT, .minutes = 180, .increment = 60}},
        {"1d", {.kind = ClockKind::DAILY, .days = 1}},
        {"14d", {.kind = ClockKind::DAILY, .days = 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClockReading reading = readClock(c.text);
        ASSERT_TRUE(reading.clock) << reading.error;
        EXPECT_EQ(*reading.clock, c.clock);
        EXPECT_EQ(writeClock(c.clock), c.text);
    }
}

TEST(ClockSettings, AnythingElseIsRefusedWithItsReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "clock is none, M+S or Nd"},
        {"None", "clock is none, M+S or Nd"},
        {"5", "clock is none, M+S or Nd"},
        {"5+", "clock is none, M+S or Nd"},
        {"+3", "clock is none, M+S or Nd"},
        {"5+3+1", "clock is none, M+S or Nd"},
        {"05+3", "clock is none, M+S or Nd"},
        {"5+03", "clock is none, M+S or Nd"},
        {"-5+3", "clock is none, M+S or Nd"},
        {"5 + 3", "clock is none, M+S or Nd"},
        {"1000+0", "clock is none, M+S or Nd"},
        {"d", "clock is none, M+S or Nd"},
        {"3D", "clock is none, M+S or Nd"},
        {"3dd", "clock is none, M+S or Nd"},
        {"0+5", "minutes are 1 to 180"},
        {"181+0", "minutes are 1 to 180"},
        {"5+61", "seconds added are 0 to 60"},
        {"0d", "days are 1 to 14"},
        {"15d", "days are 1 to 14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClockReading reading = readClock(c.text);
        EXPECT_FALSE(reading.clock);
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << reading.error;
    }
}

}  // namespace
}  // namespace Tolvane::protocol
