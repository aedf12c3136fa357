// TimerUtility: the game's clock helpers (UTC now, Unix timestamps, remaining-time text).
//
// Dates are UTC time points counted in 100-nanosecond ticks, which reach back to year 1 (the
// "empty date") and subtract from and compare with kx::device::SystemTime directly. The current
// time comes from kx::device::UtcNow(), so tests set it with the device's test clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace CustomUtils {

class TimerUtility {
 public:
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  using Date = std::chrono::time_point<std::chrono::system_clock, Ticks>;

  // Fixed values kept with the clock helpers; nothing in the game changes them.
  static constexpr float deltaTime = 60.0f;
  static constexpr int cheatHours = 0;
  // 1 January 1970, 00:00:00 UTC.
  static constexpr Date firstDt{};
  // The empty date: 1 January of year 1, 00:00:00.
  static constexpr Date midnight{Ticks{-621'355'968'000'000'000}};
  static constexpr Date serverTime = midnight;

  TimerUtility() = delete;

  // The device's current UTC date and time.
  static Date CurrentTime();
  // firstDt plus `seconds` (to the nearest tick).
  static Date ConvertTimestampToDateTime(double seconds);
  // Seconds from firstDt to `date`, with the fraction.
  static double ConvertDateTimeToTimestamp(Date date);
  // Seconds from now to `date`, with the fraction; negative once the date has passed.
  static double GetTimeRemainFromMilestone(Date date);
  // Whole seconds from now to `date` as hours:minutes:seconds, each at least two digits
  // ("01:02:05", "100:00:00"). A date in the past gives the same form with a leading '-'.
  static std::string ConvertTimeRemainToString(Date date);
  // The text above for a number of whole seconds.
  static std::string FormatRemaining(std::int64_t seconds);
};

}  // namespace CustomUtils
