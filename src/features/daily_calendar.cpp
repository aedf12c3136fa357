#include "features/daily_calendar.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/device/clock.h"

namespace Kestrix::daily_calendar {

int DayNumber(double oleDate) { return static_cast<int>(std::floor(oleDate)); }

std::vector<int> ParseSeen(std::string_view text) {
  std::vector<int> days;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    int day = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), day);
    if (ec == std::errc() && end == piece.data() + piece.size()) days.push_back(day);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

std::string SeenText(const std::vector<int>& days) {
  std::string text;
  for (const int day : days) {
    if (!text.empty()) text += ',';
    text += std::to_string(day);
  }
  return text;
}

DayCheck Check(std::string_view daily, std::string_view seen, int today) {
  DayCheck result;
  int last = today - 1;  // first run: yesterday
  if (!daily.empty()) {
    if (const std::optional<double> stored = kx::device::OleDateFromText(std::string(daily)))
      last = DayNumber(*stored);
    else
      result.storedDateBroken = true;  // read as yesterday: the player loses no day
  }
  std::vector<int> days = ParseSeen(seen);
  // "Daily" without the memory (written before it was kept): nothing is known of the days
  // before it, so none of them is paid, as with a full memory.
  const bool unknownPast = days.empty() && !daily.empty();
  if (days.empty()) days.push_back(last);

  const bool counted = std::binary_search(days.begin(), days.end(), today);
  const bool memoryFull = unknownPast || days.size() >= kSeenDays;
  if (!counted && (today > last || !memoryFull || today > days.front())) {
    result.newDay = true;
    days.insert(std::upper_bound(days.begin(), days.end(), today), today);
    while (days.size() > kSeenDays) days.erase(days.begin());
    last = std::max(last, today);
  }
  result.daily = kx::device::OleDateToText(static_cast<double>(last));
  result.seen = SeenText(days);
  return result;
}

}  // namespace Kestrix::daily_calendar
