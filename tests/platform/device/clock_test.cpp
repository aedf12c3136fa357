/*
 * Pins down the conversions between SystemTime and OLE dates, file-time ticks and calendar days,
 * along with the replaceable clock and the local zone offset. The conversion tests build fixed
 * dates with At and mostly check both directions. The clock and zone tests change state that
 * outlives a test body, so they put it back: the clock through the fixture's TearDown, the zone by
 * restoring TZ.
 */
#include "platform/device/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace kx::device {
namespace {

using namespace std::chrono;

constexpr SystemTime At(year_month_day date, milliseconds timeOfDay = {}) {
  return sys_days{date} + timeOfDay;
}

struct OleCase {
  SystemTime time;
  double ole;
};

class OleDateTest : public ::testing::TestWithParam<OleCase> {};

TEST_P(OleDateTest, KnownDatesConvertBothWays) {
  // Exact equality works because whole days, halves and quarters have exact binary forms.
  EXPECT_EQ(ToOleDate(GetParam().time), GetParam().ole);
  EXPECT_EQ(FromOleDate(GetParam().ole), GetParam().time);
}

// Day zero is 30 December 1899. For a negative value the whole part counts days back and the
// fraction is then added: -1.25 is one day back plus 6 hours, and -2.75 is two days back plus 18
// hours.
INSTANTIATE_TEST_SUITE_P(
    Cases, OleDateTest,
    ::testing::Values(OleCase{At(1899y / December / 30), 0.0},
                      OleCase{At(1900y / January / 1), 2.0},
                      OleCase{At(1970y / January / 1), 25569.0},
                      OleCase{At(2026y / December / 22, 12h), 46378.5},
                      OleCase{At(2026y / December / 22, 18h), 46378.75},
                      // Before the epoch the fraction still counts forward through the day.
                      OleCase{At(1899y / December / 29, 6h), -1.25},
                      OleCase{At(1899y / December / 28, 18h), -2.75}));

TEST(OleDateTest, AMillisecondTimeSurvivesTheRoundTrip) {
  const SystemTime time = At(2026y / December / 22, 20h + 34min + 57s + 123ms);
  EXPECT_EQ(FromOleDate(ToOleDate(time)), time);
  // The extra 400 us is less than half a millisecond, so it disappears whether the conversion
  // rounds or truncates.
  EXPECT_EQ(FromOleDate(ToOleDate(time + 400us)), time) << "OLE dates hold milliseconds";
}

TEST(OleDateTest, UnusableDatesStayInsideTheClock) {
  // NaN falls back to day zero, while a date too far ahead stops at the clock's last whole
  // millisecond.
  EXPECT_EQ(FromOleDate(std::nan("")), At(1899y / December / 30));
  EXPECT_EQ(FromOleDate(1e12), SystemTime(floor<milliseconds>(SystemTime::duration::max())));
  EXPECT_LT(FromOleDate(-1e12), At(1700y / January / 1));
}

TEST(OleDateTextTest, TextIsPlainDecimalAndReadsBackExactly) {
  EXPECT_EQ(OleDateToText(46378.5), "46378.5");
  EXPECT_EQ(OleDateToText(2.0), "2");
  // A third and the double just above 46378.5 need many digits to come back unchanged, and 1e-5 is
  // small enough to tempt a formatter into an exponent.
  for (double ole : {46378.5, 0.0, -1.25, 1.0 / 3.0, 46378.857615740741, 1e-5,
                     ToOleDate(At(2026y / December / 22, 23h + 59min + 59s + 999ms)),
                     std::nextafter(46378.5, 1e9)}) {
    const std::string text = OleDateToText(ole);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const std::optional<double> back = OleDateFromText(text);
    ASSERT_TRUE(back) << text;
    // Comparing bytes catches a lost sign as well as a last-bit error, since == would take -0.0
    // for 0.0.
    EXPECT_EQ(std::memcmp(&*back, &ole, sizeof ole), 0) << text;
  }
}

TEST(OleDateTextTest, TextThatIsNotOneNumberIsRefused) {
  for (const char* text : {"", "abc", "46378.5x", " 46378.5", "46378,5", "nan", "inf", "1e999"})
    EXPECT_EQ(OleDateFromText(text), std::nullopt) << text;
}

TEST(FileTimeTest, CountsHundredNanosecondTicksFrom1601) {
  // The Unix epoch lies 11644473600 seconds after the start of 1601, at ten million ticks a
  // second.
  EXPECT_EQ(ToFileTime(SystemTime{}), 116444736000000000);
  EXPECT_EQ(ToFileTime(At(2000y / January / 1)), 125911584000000000);
  EXPECT_EQ(FromFileTime(116444736000000000), SystemTime{});
  // 1234500 ns is exactly 12345 ticks, so the round trip loses nothing.
  const SystemTime time = At(2026y / December / 22, 20h) + nanoseconds(1234500);
  EXPECT_EQ(FromFileTime(ToFileTime(time)), time);
  // One nanosecond is a hundredth of a tick; truncating toward zero would answer the epoch itself
  // instead of the tick before it.
  EXPECT_EQ(ToFileTime(SystemTime{} - nanoseconds(1)), 116444736000000000 - 1) << "floors";
}

TEST(DateOfTest, GivesTheCalendarDay) {
  EXPECT_EQ(DateOf(At(2026y / December / 22, 23h + 59min + 59s + 999ms)),
            (CalendarDate{2026, 12, 22}));
  EXPECT_EQ(DateOf(At(2024y / February / 29)), (CalendarDate{2024, 2, 29}));
  // This time is a negative count from the epoch, so it must floor to the day before.
  EXPECT_EQ(DateOf(At(1970y / January / 1) - 1h), (CalendarDate{1969, 12, 31}));
  EXPECT_LT(DateOf(At(2026y / December / 31)), DateOf(At(2027y / January / 1)));
}

// Drops the test clock in TearDown, which also runs after a failed assertion, so a set time cannot
// leak into the next test.
class TestClockTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearTestClock(); }
};

TEST_F(TestClockTest, AnswersTheSetTimeAndOffset) {
  const SystemTime utc = At(2026y / December / 22, 23h);
  SetTestClock(utc, 3 * 3600);
  EXPECT_EQ(UtcNow(), utc);
  EXPECT_EQ(LocalOffsetSeconds(utc), 3 * 3600);
  EXPECT_EQ(LocalNow(), utc + 3h);
  EXPECT_EQ(DateOf(LocalNow()), (CalendarDate{2026, 12, 23})) << "local midnight has passed";

  AdvanceTestClock(duration<double>(1.5));
  EXPECT_EQ(UtcNow(), utc + 1500ms);
}

TEST_F(TestClockTest, ClearingGoesBackToTheRealClock) {
  SetTestClock(At(2000y / January / 1));
  ClearTestClock();
  const SystemTime before = system_clock::now();
  EXPECT_GE(UtcNow(), before);
  AdvanceTestClock(duration<double>(-1e6));  // no test clock: nothing to move
  // Had the call shifted the real clock, this would read about 11.6 days before the earlier
  // sample.
  EXPECT_GE(UtcNow(), before);
}

// The real offset comes from the C library's zone rules, daylight saving included.
TEST(LocalOffsetTest, FollowsTheTimeZoneRules) {
  const char* old = std::getenv("TZ");
  // The value is copied because setenv below may invalidate the pointer from getenv. An unset TZ
  // is kept as nullopt so that it can be unset again.
  const std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  ::tzset();
  // The rule puts standard time 5 hours behind UTC and daylight time, from March to November, 4
  // hours behind.
  EXPECT_EQ(LocalOffsetSeconds(At(2026y / January / 15, 12h)), -5 * 3600);
  EXPECT_EQ(LocalOffsetSeconds(At(2026y / July / 15, 12h)), -4 * 3600);
  if (previous)
    ::setenv("TZ", previous->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace kx::device
