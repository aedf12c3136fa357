/*
 * Checks TimerUtility's date, number and text conversions. The fixture freezes the device clock at
 * kNow for each test, so remaining times come out exact, and Ahead builds dates as offsets from
 * that moment.
 */
#include "core/timer_utility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/device/clock.h"

namespace {

using CustomUtils::TimerUtility;
using namespace std::chrono_literals;

// 14 November 2023, 22:13:20 UTC.
const kx::device::SystemTime kNow{1'700'000'000s};

class TimerUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override { kx::device::SetTestClock(kNow); }
  // Without this the frozen time would stay in force for tests that run later in the same process.
  void TearDown() override { kx::device::ClearTestClock(); }
  static TimerUtility::Date Ahead(std::chrono::milliseconds by) {
    return std::chrono::floor<TimerUtility::Ticks>(kNow) + by;
  }
};

TEST_F(TimerUtilityTest, CurrentTimeIsTheDeviceUtcClock) {
  EXPECT_EQ(TimerUtility::CurrentTime(), kNow);
  kx::device::AdvanceTestClock(1.5s);
  EXPECT_EQ(TimerUtility::CurrentTime(), kNow + 1500ms);
}

TEST_F(TimerUtilityTest, RemainingTimeTextTruncatesToWholeSeconds) {
  const std::vector<std::pair<std::chrono::milliseconds, std::string>> cases = {
      {59s, "00:00:59"},    {59900ms, "00:00:59"}, {0s, "00:00:00"},
      {3725s, "01:02:05"},  {100h, "100:00:00"},   {23h + 59min + 59s, "23:59:59"},
      {-500ms, "00:00:00"}, {-3725s, "-01:02:05"},
  };
  // Fractions are cut towards zero: 59.9 s shows 59, and -0.5 s shows zero without a sign. Hours
  // do not wrap into days, so 100 h stays 100; -3725 s is 1 h, 2 min and 5 s behind one leading
  // minus.
  for (const auto& [ahead, text] : cases)
    EXPECT_EQ(TimerUtility::ConvertTimeRemainToString(Ahead(ahead)), text) << ahead.count();
}

TEST_F(TimerUtilityTest, RemainingSecondsKeepTheFractionAndTurnNegative) {
  EXPECT_DOUBLE_EQ(TimerUtility::GetTimeRemainFromMilestone(Ahead(90250ms)), 90.25);
  EXPECT_DOUBLE_EQ(TimerUtility::GetTimeRemainFromMilestone(Ahead(-2s)), -2.0);
}

TEST_F(TimerUtilityTest, TimestampsCountFromTheUnixEpoch) {
  EXPECT_EQ(TimerUtility::ConvertTimestampToDateTime(1'700'000'000.0), kNow);
  EXPECT_EQ(TimerUtility::ConvertTimestampToDateTime(1.5), TimerUtility::firstDt + 1500ms);
  EXPECT_DOUBLE_EQ(TimerUtility::ConvertDateTimeToTimestamp(Ahead(250ms)), 1'700'000'000.25);
  EXPECT_DOUBLE_EQ(TimerUtility::ConvertDateTimeToTimestamp(TimerUtility::firstDt), 0.0);
  // The empty date, 1 January of year 1.
  EXPECT_DOUBLE_EQ(TimerUtility::ConvertDateTimeToTimestamp(TimerUtility::midnight),
                   -62'135'596'800.0);
  EXPECT_EQ(TimerUtility::serverTime, TimerUtility::midnight);
  // A negative timestamp with a fraction goes to a date and back; the tolerance leaves room for
  // rounding on the way.
  const double back = TimerUtility::ConvertDateTimeToTimestamp(
      TimerUtility::ConvertTimestampToDateTime(-12345.6789));
  EXPECT_NEAR(back, -12345.6789, 1e-7);
}

}  // namespace
