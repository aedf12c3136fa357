/*
 * Tests the rule that decides whether a calendar day is new and may be paid. Check takes the
 * stored "Daily" date, the text of days already seen and today's number, and hands back both texts
 * for the next call together with its verdict. Days are whole OLE day numbers, so the clock can be
 * moved by plain addition. The memory of seen days is what lets a day be refused after the clock
 * has gone back and forth.
 */
#include "features/daily_calendar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device/clock.h"

namespace Kestrix::daily_calendar {
namespace {

// A whole day number as it is stored, with no fraction for the time of day.
std::string Day(int day) { return kx::device::OleDateToText(static_cast<double>(day)); }

// 31 December 2026 and 1 January 2027 as local OLE day numbers.
constexpr int kNewYearsEve = 46387;
constexpr int kNewYear = 46388;

TEST(DailyCalendar, DayNumbersFollowTheLocalCalendar) {
  using namespace std::chrono;
  // One minute before midnight is about 46387.9993. The day number has to cut the fraction off,
  // since rounding would already give 46388; two minutes later the day really has changed.
  const kx::device::SystemTime eve = sys_days{year{2026} / December / 31} + hours(23) + minutes(59);
  EXPECT_EQ(DayNumber(kx::device::ToOleDate(eve)), kNewYearsEve);
  EXPECT_EQ(DayNumber(kx::device::ToOleDate(eve + minutes(2))), kNewYear);
}

// One call of Check: daily and seen are the stored texts, empty when nothing is stored.
struct Case {
  const char* name;
  std::string daily;
  std::string seen;
  int today;
  bool newDay;
  int dailyAfter;  // the day "Daily" holds afterwards
};

TEST(DailyCalendar, NewDaysAndTheClockMovedBack) {
  const Case cases[] = {
      {"first run: yesterday is written, so today is new", "", "", kNewYear, true, kNewYear},
      {"the same day again", Day(kNewYear), "", kNewYear, false, kNewYear},
      {"the next calendar day, across the new year", Day(kNewYearsEve), "", kNewYear, true,
       kNewYear},
      {"a stored time of day still counts its whole day", Day(kNewYearsEve) + ".75", "", kNewYear,
       true, kNewYear},
      {"three days away", Day(kNewYear - 3), "", kNewYear, true, kNewYear},
      {"back to a day never counted: it pays, Daily kept", Day(kNewYear), SeenText({kNewYear}),
       kNewYearsEve, true, kNewYear},
      {"a Daily without its memory pays no earlier day", Day(kNewYear), "", kNewYearsEve, false,
       kNewYear},
      {"back to a day already counted: nothing", Day(kNewYear), SeenText({kNewYearsEve, kNewYear}),
       kNewYearsEve, false, kNewYear},
      {"set far ahead, then back: the next uncounted day pays", Day(kNewYear + 400),
       SeenText({kNewYear - 1, kNewYear, kNewYear + 400}), kNewYear + 1, true, kNewYear + 400},
      {"a broken stored date reads as yesterday", "not a date", "", kNewYear, true, kNewYear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DayCheck check = Check(c.daily, c.seen, c.today);
    EXPECT_EQ(check.newDay, c.newDay);
    EXPECT_EQ(check.daily, Day(c.dailyAfter));
    // An empty date is a first run and not a broken one, so the flag is expected for the
    // unreadable text alone.
    EXPECT_EQ(check.storedDateBroken, c.daily == "not a date");
  }
}

TEST(DailyCalendar, NoDayIsPaidTwiceWhateverTheClockDoes) {
  // A player claims 1 January, moves the clock back five days, plays, then forward again.
  std::string daily, seen;
  int paid = 0;
  for (const int today :
       {kNewYear, kNewYear - 5, kNewYear, kNewYear - 5, kNewYear + 1, kNewYear + 1}) {
    const DayCheck check = Check(daily, seen, today);
    paid += check.newDay;
    // Both results feed the next call, as they would from one start of the game to the next. Of
    // the six checks the first, second and fifth pay; the others meet days already seen.
    daily = check.daily;
    seen = check.seen;
  }
  // 1 January, the never-counted 27 December, 2 January: each once. The first run wrote
  // 31 December as the day before it, which counts as seen.
  EXPECT_EQ(paid, 3);
  EXPECT_EQ(ParseSeen(seen),
            (std::vector<int>{kNewYear - 5, kNewYearsEve, kNewYear, kNewYear + 1}));
}

TEST(DailyCalendar, AFullMemoryPaysNoDayOlderThanItRemembers) {
  std::vector<int> days;
  // Fills the memory to its limit with consecutive days, the oldest being 46388 - 100 = 46288.
  for (int i = 0; i < static_cast<int>(kSeenDays); ++i) days.push_back(kNewYear - 100 + i);
  const std::string seen = SeenText(days);
  // Day 46188 lies before the oldest remembered day. It may have been seen and forgotten, so it is
  // refused.
  EXPECT_FALSE(Check(Day(days.back()), seen, kNewYear - 200).newDay);
  const DayCheck next = Check(Day(days.back()), seen, days.back() + 1);
  EXPECT_TRUE(next.newDay);
  EXPECT_EQ(ParseSeen(next.seen).size(), kSeenDays) << "the oldest is forgotten";
  // Parsing skips entries that are empty or not numbers, drops duplicates and sorts: "3,x,1,,2,2"
  // becomes 1, 2, 3.
  EXPECT_EQ(ParseSeen("3,x,1,,2,2"), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace Kestrix::daily_calendar
