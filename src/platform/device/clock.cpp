#include "platform/device/clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/context/game_context.h"

namespace kx::device {
namespace {

using std::chrono::milliseconds;
using FileTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

constexpr std::int64_t kMillisPerDay = 86'400'000;
// 30 December 1899 is 25569 days before the Unix epoch.
constexpr std::int64_t kOleEpochFromUnixMillis = -25'569 * kMillisPerDay;
// 1 January 1601 to the Unix epoch, in file-time ticks.
constexpr std::int64_t kFileTimeOfUnixEpoch = 116'444'736'000'000'000;
// The range OLE dates are defined on: 1 January 100 to 31 December 9999.
constexpr double kOleMin = -657'435.0;
// Day 2,958,465 is 31 December 9999, so this bound is the midnight that ends it.
constexpr double kOleMax = 2'958'466.0;

// `utc` and `offsetSeconds` count only while `set` is true.
struct TestClock {
  bool set = false;
  SystemTime utc;
  std::int64_t offsetSeconds = 0;
};

// The game's (game_context.h): each game keeps its own calendar.
struct ClockShift {
  std::chrono::system_clock::duration shift{0};
};

TestClock& Test() { return context::Current().Get<TestClock>(); }

std::chrono::system_clock::duration& Shift() { return context::Current().Get<ClockShift>().shift; }

// A count of `Unit` since the Unix epoch as a time point, clamped to what the system clock can
// hold (a nanosecond clock spans only the years 1678 to 2262).
template <typename Unit>
SystemTime ClampedTimePoint(std::int64_t count) {
  const auto lowest = std::chrono::floor<Unit>(SystemTime::duration::min()).count() + 1;
  const auto highest = std::chrono::floor<Unit>(SystemTime::duration::max()).count();
  const Unit clamped(std::clamp<std::int64_t>(count, lowest, highest));
  return SystemTime(std::chrono::duration_cast<SystemTime::duration>(clamped));
}

}  // namespace

SystemTime UtcNow() {
  const TestClock& test = Test();
  return test.set ? test.utc : std::chrono::system_clock::now() + Shift();
}

// The system's zone rules are asked for the given moment, so a summer and a winter time can get
// different offsets. If the conversion fails, local time equals UTC.
std::int64_t LocalOffsetSeconds(SystemTime utc) {
  const TestClock& test = Test();
  if (test.set) return test.offsetSeconds;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

SystemTime LocalNow() {
  // The clock is read once, so the offset belongs to the very instant it is added to.
  const SystemTime utc = UtcNow();
  return utc + std::chrono::seconds(LocalOffsetSeconds(utc));
}

void SetTestClock(SystemTime utc, std::int64_t localOffsetSeconds) {
  Test() = TestClock{true, utc, localOffsetSeconds};
}

void AdvanceTestClock(std::chrono::duration<double> by) {
  TestClock& test = Test();
  // `by` is in floating-point seconds and is rounded to the nearest clock tick; a negative value
  // moves the clock back.
  if (test.set) test.utc += std::chrono::round<SystemTime::duration>(by);
}

// Only the test clock is reset; a shift set earlier applies again from here on.
void ClearTestClock() { Test() = TestClock{}; }

void SetClockShift(std::chrono::system_clock::duration shift) { Shift() = shift; }

// OLE dates before the epoch keep the time of day as a positive fraction of a negative day
// count (-1.25 is 29 December 1899, 06:00), and both directions work to the millisecond, as
// the format's own conversions do.
double ToOleDate(SystemTime wallTime) {
  std::int64_t millis = std::chrono::floor<milliseconds>(wallTime.time_since_epoch()).count() -
                        kOleEpochFromUnixMillis;
  // For 29 December 1899, 06:00, `millis` is -64,800,000 (-0.75 day), and so is the remainder.
  // Twice the 21,600,000 left to the full day is subtracted, giving -108,000,000, which is -1.25
  // days. Whole days need no change.
  if (millis < 0) {
    const std::int64_t timeOfDay = millis % kMillisPerDay;
    if (timeOfDay != 0) millis -= (kMillisPerDay + timeOfDay) * 2;
  }
  return static_cast<double>(millis) / static_cast<double>(kMillisPerDay);
}

SystemTime FromOleDate(double oleDate) {
  // NaN would pass through the clamp, and casting it to an integer is undefined.
  if (!std::isfinite(oleDate)) oleDate = 0.0;
  oleDate = std::clamp(oleDate, kOleMin, kOleMax);
  // The cast truncates toward zero, so half a millisecond is added away from zero first to round
  // to the nearest.
  std::int64_t millis = static_cast<std::int64_t>(oleDate * static_cast<double>(kMillisPerDay) +
                                                  (oleDate >= 0 ? 0.5 : -0.5));
  // Mirrors ToOleDate: -1.25 gives -108,000,000 with remainder -21,600,000, and taking that away
  // twice leaves -64,800,000, six in the morning of the day before the OLE epoch.
  if (millis < 0) millis -= (millis % kMillisPerDay) * 2;
  return ClampedTimePoint<milliseconds>(millis + kOleEpochFromUnixMillis);
}

std::string OleDateToText(double oleDate) {
  // Fixed notation keeps the text a plain decimal ("46378.5", never "4.63785e+04"); without a
  // precision, to_chars gives the shortest text that reads back as the same double.
  char text[400];
  std::to_chars_result written =
      std::to_chars(text, text + sizeof(text), oleDate, std::chars_format::fixed);
  if (written.ec != std::errc()) written = std::to_chars(text, text + sizeof(text), oleDate);
  return std::string(text, written.ptr);
}

std::optional<double> OleDateFromText(const std::string& text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character it cannot use, so "1.5x" is caught by the end check.
  // It also accepts "inf" and "nan", which the last test refuses.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::int64_t ToFileTime(SystemTime utc) {
  return std::chrono::floor<FileTicks>(utc.time_since_epoch()).count() + kFileTimeOfUnixEpoch;
}

SystemTime FromFileTime(std::int64_t fileTime) {
  // Raising very low inputs to this value keeps the subtraction below from overflowing.
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min() + kFileTimeOfUnixEpoch;
  return ClampedTimePoint<FileTicks>(std::max(fileTime, lowest) - kFileTimeOfUnixEpoch);
}

CalendarDate DateOf(SystemTime wallTime) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(wallTime)};
  return CalendarDate{static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day())};
}

namespace {

// "YYYY-MM-DDTHH:MM:SS", then ".mmmZ" when `withMilliseconds`.
std::string TimestampText(SystemTime time, bool withMilliseconds) {
  using namespace std::chrono;
  const auto millis = floor<milliseconds>(time);
  const auto day = floor<days>(millis);
  const year_month_day date{day};
  const hh_mm_ss clock{millis - day};
  char text[40];
  const int length =
      std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02d", int(date.year()),
                    unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                    int(clock.minutes().count()), int(clock.seconds().count()));
  if (withMilliseconds && length > 0)
    std::snprintf(text + length, sizeof(text) - static_cast<std::size_t>(length), ".%03dZ",
                  int(clock.subseconds().count()));
  return text;
}

}  // namespace

std::string UtcTimestampText(SystemTime utc) { return TimestampText(utc, true); }

std::string WallTimeText(SystemTime wallTime) {
  return TimestampText(std::chrono::floor<std::chrono::seconds>(wallTime), false);
}

std::optional<SystemTime> WallTimeFromText(std::string_view text) {
  using namespace std::chrono;
  // The widths in the pattern below are only maximums; the length check refuses short forms such
  // as "2026-1-2T3:4:5".
  if (text.size() != 19) return std::nullopt;
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // A string_view need not end in a null, which sscanf requires.
  const std::string copy(text);
  // A seventh conversion means text was left over after the seconds, so exactly six is the only
  // good count.
  if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  const year_month_day date{year{y}, month{mo}, day{d}};
  // sscanf checks no ranges: ok() refuses days such as 30 February, and a leap second (60) is
  // refused too.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return SystemTime{sys_days{date} + hours{h} + minutes{mi} + seconds{s}};
}

}  // namespace kx::device
