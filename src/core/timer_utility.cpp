/*
 * Converts between time points, Unix seconds and countdown text. Differences are taken in whole
 * ticks and turned into a double or whole seconds only afterwards. The remaining-time calls read
 * the clock anew on every call.
 */
#include "core/timer_utility.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/device/clock.h"

namespace CustomUtils {

namespace {

double SecondsOf(TimerUtility::Ticks ticks) { return std::chrono::duration<double>(ticks).count(); }

}  // namespace

TimerUtility::Date TimerUtility::CurrentTime() {
  return std::chrono::floor<Ticks>(kx::device::UtcNow());
}

TimerUtility::Date TimerUtility::ConvertTimestampToDateTime(double seconds) {
  // Without rounding, a product just under a whole tick would be cut to the tick below.
  const double ticks = std::round(seconds * static_cast<double>(Ticks::period::den));
  return firstDt + Ticks{static_cast<std::int64_t>(ticks)};
}

double TimerUtility::ConvertDateTimeToTimestamp(Date date) { return SecondsOf(date - firstDt); }

double TimerUtility::GetTimeRemainFromMilestone(Date date) {
  return SecondsOf(date - CurrentTime());
}

std::string TimerUtility::ConvertTimeRemainToString(Date date) {
  // Whole seconds, truncated toward zero.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date - CurrentTime());
  return FormatRemaining(seconds.count());
}

std::string TimerUtility::FormatRemaining(std::int64_t seconds) {
  const std::int64_t magnitude = seconds < 0 ? -seconds : seconds;
  // 3,725 gives 1 hour, 125 / 60 = 2 minutes and 125 % 60 = 5 seconds. The sign is printed apart
  // because -5 / 3600 is 0 and would lose it.
  return fmt::format("{}{:02}:{:02}:{:02}", seconds < 0 ? "-" : "", magnitude / 3600,
                     magnitude % 3600 / 60, magnitude % 3600 % 60);
}

}  // namespace CustomUtils
