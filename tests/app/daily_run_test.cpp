// Day after day with one save: headless sessions moved on a day each by the run clock.
#include <gtest/gtest.h>

#include "app/headless_runner.h"
#include "app/run_clock.h"
#include "platform/device/clock.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

using Json = nlohmann::ordered_json;

TEST(RunClock, ReadsALocalDateAndTimeOrSaysWhatIsWrong) {
  std::string error;
  const std::optional<device::SystemTime> at = ParseClockStart("2027-01-05T09:00", &error);
  ASSERT_TRUE(at) << error;
  // The 30-second difference shows that a time given without seconds means second zero.
  EXPECT_EQ(ParseClockStart("2027-01-05T09:00:30", &error).value() - *at, std::chrono::seconds(30));
  // The parsed instant is UTC, so the local offset is added before cutting to whole days. At
  // UTC+10, 09:00 on the 5th is still 23:00 on the 4th in UTC.
  const std::chrono::year_month_day local{std::chrono::floor<std::chrono::days>(
      *at + std::chrono::seconds(device::LocalOffsetSeconds(*at)))};
  EXPECT_EQ(local, std::chrono::year{2027} / std::chrono::January / 5);
  // Covers missing parts, a month and a day that do not exist, plain words, and a zone letter
  // after an otherwise good time.
  for (const char* bad : {"", "2027-01-05", "2027-13-05T09:00", "2027-02-30T09:00", "tomorrow",
                          "2027-01-05T09:00Z"}) {
    SCOPED_TRACE(bad);
    // Emptied each round, so a message left by the previous text cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ParseClockStart(bad, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Seven sessions of `seconds` with the tapper, one a day; answers each day's daily report.
std::vector<Json> SevenDays(double seconds) {
  const std::filesystem::path previous = storage::DataFolder();
  kx::test::ScratchFolder folder("seven_days");
  std::vector<Json> days;
  for (int day = 0; day < 7; ++day) {
    RunOptions options;
    options.headless = true;
    options.seconds = seconds;
    options.seed = 11;
    options.seedGiven = true;
    // All seven sessions share this folder, so each day continues from the save the day before
    // left.
    options.dataDir = folder.Path();
    options.bot = "tapper";
    options.clockStart = "2027-01-05T09:00";
    // Counted from the same start each time: day 0 is 5 January, day 6 is 11 January.
    options.daysLater = day;
    std::string error;
    std::optional<Json> report = PlayHeadless(options, &error);
    EXPECT_TRUE(report) << error;
    // ASSERT cannot be used in a function that returns a value, so a failed day ends the loop and
    // the caller's size check stops the test.
    if (!report) break;
    EXPECT_EQ((*report)["errorLines"], 0) << "day " << day + 1;
    days.push_back((*report)["daily"]);
  }
  storage::SetDataFolder(previous);
  storage::ReopenSettings();
  return days;
}

TEST(DailyRun, SevenDaysWithOneSaveClaimEachLoginDayOnceAndSpinEveryDay) {
  const std::vector<Json> days = SevenDays(120.0);
  ASSERT_EQ(days.size(), 7u);
  int claims = 0, free = 0, missions = 0;
  for (const Json& day : days) {
    EXPECT_EQ(day["loginDaysClaimed"], 1);
    claims += day["loginDaysClaimed"].get<int>();
    free += day["spins"]["free"].get<int>();
    missions += day["missionsCompleted"].get<int>();
  }
  EXPECT_EQ(claims, 7);
  EXPECT_GE(free, 7);
  EXPECT_GE(missions, 4);
  EXPECT_FALSE(device::UtcNow() < std::chrono::system_clock::now() - std::chrono::hours(1))
      << "the device clock is the real one again after the runs";
  // The second call plays in a new scratch folder with the same seed and dates, so nothing from
  // the first week's save carries over.
  EXPECT_EQ(SevenDays(120.0), days) << "the same seven days twice give the same reports";
}

}  // namespace
}  // namespace kx::app
