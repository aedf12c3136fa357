// The calendar rule of the daily login: whether today (the player's local calendar day) is a
// new day, from what the settings store remembers.
//
// "Daily" holds the latest day a new day was found on (an OLE date, a whole number: local
// midnight). "DailySeen" remembers the days found, newest last, at most kSeenDays of them.
// A day is new when it is not among the remembered days and either lies after "Daily" (the
// normal case) or, with the device clock set back before "Daily", is a day the game has
// never counted. So moving the clock back never pays a day twice, and never holds the
// calendar shut until the old date comes round again: the next day not yet counted pays.
// When the memory is full, days older than everything it remembers are not paid (they cannot
// be told apart from days already counted); the same holds for a "Daily" stored without the
// memory beside it.
//
// Plain functions of text and whole day numbers, so every case is tested without a clock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Kestrix::daily_calendar {

inline constexpr std::size_t kSeenDays = 64;

struct DayCheck {
  bool newDay = false;
  bool storedDateBroken = false;  // "Daily" held text that is not a date
  std::string daily;              // what "Daily" should hold afterwards
  std::string seen;               // what "DailySeen" should hold afterwards
};

// Whole local day number (days since 30 December 1899) of an OLE date.
int DayNumber(double oleDate);

// `daily` and `seen` as stored (empty when absent); `today` the local day number. An empty
// `daily` is the first run: yesterday is written first, so the first start finds its new day.
DayCheck Check(std::string_view daily, std::string_view seen, int today);

// "46001,46002" <-> {46001, 46002}; pieces that are not whole numbers are skipped.
std::vector<int> ParseSeen(std::string_view text);
std::string SeenText(const std::vector<int>& days);

}  // namespace Kestrix::daily_calendar
