// The device's clocks: UTC and local wall time, injectable for tests.
//
// The game reads dates only through these functions, so a test can set the time (and the
// local time-zone offset) and a run can be replayed. Frame timing is not here: the engine's
// frame clock is passed in by the runner.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::device {

using SystemTime = std::chrono::system_clock::time_point;

// Current UTC time (the real clock unless a test clock is set).
SystemTime UtcNow();
// Current local time, as a UTC-like time point shifted by the local offset (what a wall clock
// in the player's time zone shows).
SystemTime LocalNow();
// Offset of local time from UTC at `utc`, in seconds (the test offset when set).
std::int64_t LocalOffsetSeconds(SystemTime utc);

// Test clock: while set, UtcNow answers it; LocalNow adds the given offset.
void SetTestClock(SystemTime utc, std::int64_t localOffsetSeconds = 0);
// Moves the test clock on (no effect on the real clock).
void AdvanceTestClock(std::chrono::duration<double> by);
void ClearTestClock();
// Shifts the real clock by `shift` (a run started at another moment); the test clock, when
// set, is not shifted. 0 undoes it.
void SetClockShift(std::chrono::system_clock::duration shift);

// OLE Automation dates: days since 30 December 1899, midnight, with the time as the fraction
// (before that day the fraction still counts forward: -1.25 is 29 December 1899, 06:00).
// Both directions work to the millisecond, as the format's own conversions do. FromOleDate
// takes a non-finite date as 0 and clamps to what SystemTime can hold (years 1678 to 2262).
double ToOleDate(SystemTime wallTime);
SystemTime FromOleDate(double oleDate);
// The decimal text form stored in the settings store (round-trips exactly), and back.
std::string OleDateToText(double oleDate);
// Nothing for text that is not wholly one finite number.
std::optional<double> OleDateFromText(const std::string& text);

// File times: 100-nanosecond ticks since 1 January 1601, UTC (FromFileTime clamps as above).
std::int64_t ToFileTime(SystemTime utc);
SystemTime FromFileTime(std::int64_t fileTime);

// The calendar date (year, month, day) of a wall time, for "is it a new day" checks.
struct CalendarDate {
  int year = 1;
  unsigned month = 1;
  unsigned day = 1;
  auto operator<=>(const CalendarDate&) const = default;
};
CalendarDate DateOf(SystemTime wallTime);

// Timestamps in files: "2026-01-02T03:04:05.678Z" for a UTC time (ISO 8601, milliseconds),
// "2026-01-02T03:04:05" for a wall time (whole seconds, no zone), and that back (nothing for
// any other text).
std::string UtcTimestampText(SystemTime utc);
std::string WallTimeText(SystemTime wallTime);
std::optional<SystemTime> WallTimeFromText(std::string_view text);

}  // namespace kx::device
