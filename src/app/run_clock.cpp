/*
 * Lets a run take its calendar from the options instead of the machine. A start moment, parsed
 * from local text or read as now, is moved on in 24-hour days and handed to the device clock,
 * either as a test clock stepped once per frame or as a fixed shift on real time. With neither
 * option given, starting, advancing and stopping leave the clock alone.
 */
#include "app/run_clock.h"

#include <cstdio>
#include <ctime>

namespace kx::app {

namespace {

bool Given(const RunOptions& options) {
  return !options.clockStart.empty() || options.daysLater != 0;
}

}  // namespace

std::optional<device::SystemTime> ParseClockStart(std::string_view text, std::string* error) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  const std::string s(text);
  const int read = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour,
                               &minute, &second, &tail);
  // The exact lengths refuse unpadded fields: 2027-1-5T09:00 reads five numbers but has 14
  // characters. A character after the seconds lands in tail and makes read 7.
  const bool shapeOk = (read == 5 && s.size() == 16) || (read == 6 && s.size() == 19);
  if (!shapeOk || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 59 || year < 1970 || year > 2200) {
    if (error) *error = "expected a local date and time like 2027-01-05T09:00, got \"" + s + "\"";
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // the time zone's own rule for that date
  const std::time_t t = std::mktime(&local);
  // mktime normalises an impossible date instead of failing: 2027-02-30 comes back as 2 March, so
  // the changed day gives it away.
  if (t == static_cast<std::time_t>(-1) || local.tm_mday != day) {
    if (error) *error = "no such local date and time: \"" + s + "\"";
    return std::nullopt;
  }
  return std::chrono::system_clock::from_time_t(t);
}

bool StartRunClock(const RunOptions& options, bool followsGameTime, std::string* error) {
  if (!Given(options)) return true;
  device::SystemTime start = std::chrono::system_clock::now();
  if (!options.clockStart.empty()) {
    std::optional<device::SystemTime> parsed = ParseClockStart(options.clockStart, error);
    if (!parsed) return false;
    start = *parsed;
  }
  start += std::chrono::hours(24) * options.daysLater;
  if (followsGameTime) {
    device::ClearTestClock();
    device::SetTestClock(start, device::LocalOffsetSeconds(start));
  } else {
    // With only daysLater = 2 the shift is about 48 hours.
    device::SetClockShift(start - std::chrono::system_clock::now());
  }
  return true;
}

void AdvanceRunClock(const RunOptions& options, float frameSeconds) {
  if (Given(options)) device::AdvanceTestClock(std::chrono::duration<double>(frameSeconds));
}

void StopRunClock(const RunOptions& options) {
  if (!Given(options)) return;
  // Both kinds are undone, as nothing here records which one StartRunClock chose.
  device::ClearTestClock();
  device::SetClockShift({});
}

}  // namespace kx::app
