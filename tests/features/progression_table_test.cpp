/*
 * Checks how ReadProgressionTable turns the progression.json in the current assets folder into
 * missions and rewards, once for the shipped assets and once for damaged input. The fixture
 * redirects the process-wide assets folder and puts the earlier path back after each test. A log
 * capture is opened before each read, because rejected rows and unreadable files show up as error
 * entries beside a shorter or empty table.
 */
#include "features/progression_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

// Reads the table from a folder of the test's own (or the shipped assets).
class ProgressionTableTest : public testing::Test {
 protected:
  ProgressionTableTest() : previous_(kx::storage::AssetsFolder()), folder_("progression") {}
  // This body runs before folder_ is destroyed, so the global path stops pointing at the scratch
  // folder first; later tests in the process would otherwise inherit it.
  ~ProgressionTableTest() override { kx::storage::SetAssetsFolder(previous_); }
  void Write(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // read; a second Write replaces the first.
    std::ofstream(folder_.Path() / "progression.json") << text;
    kx::storage::SetAssetsFolder(folder_.Path());
  }
  std::filesystem::path previous_;
  kx::test::ScratchFolder folder_;
};

TEST_F(ProgressionTableTest, TheShippedMissionsCoverThreeDaysOfAtLeastFourOfTheRecordsKinds) {
  kx::storage::SetAssetsFolder(std::filesystem::path(KESTRIX_SOURCE_DIR) / "assets");
  kx::log::Capture log;
  const ProgressionTable table = ReadProgressionTable();
  EXPECT_EQ(log.Texts(kx::log::Level::Error).size(), 0u);
  std::map<int, int> perDay;
  for (const TaskMetaData& m : table.missions) {
    ++perDay[m.day];
    EXPECT_GT(m.targetLevel, 0) << m.itemName;
    EXPECT_FALSE(m.content.empty()) << m.itemName;
    EXPECT_FALSE(m.isCompleted) << m.itemName;
    // Only kinds the game has an event for.
    EXPECT_TRUE(m.type != TaskTypeData::UNLOCK_CITY && m.type != TaskTypeData::STAY_LEADERBOARD)
        << m.itemName;
  }
  ASSERT_EQ(perDay.size(), 3u);
  for (const auto& [day, count] : perDay) EXPECT_GE(count, 4) << "day " << day;
  EXPECT_EQ(table.onlineRewards.size(), Configuration{}.DURATION_AM_ONLINE.size())
      << "one prize a target";
  EXPECT_FALSE(table.missionReward.empty());
}

TEST_F(ProgressionTableTest, ABrokenOrMissingTableIsAnErrorAndReadsEmpty) {
  // RUBY stands without quotes, which strict JSON forbids, yet it must still read as the enum
  // value.
  Write(
      R"({"missions": [{"type": 4, "day": 7, "targetLevel": 1}, {"type": 4, "day": 0, "targetLevel": 0},
             {"type": 4, "day": 1, "targetLevel": 2}], "missionReward": [{"rewardNum": 5, "rewardType": RUBY}]})");
  {
    kx::log::Capture log;
    const ProgressionTable table = ReadProgressionTable();
    ASSERT_EQ(table.missions.size(), 1u) << "a day outside 0..2 and a target of 0 are dropped";
    EXPECT_EQ(table.missions[0].day, 1);
    EXPECT_EQ(table.missionReward[0].rewardType, RewardType::RUBY);
    EXPECT_EQ(log.Texts(kx::log::Level::Error).size(), 2u);
  }
  Write("{\"missions\": [");
  kx::log::Capture log;
  EXPECT_TRUE(ReadProgressionTable().missions.empty());
  EXPECT_EQ(log.Texts(kx::log::Level::Error).size(), 1u);
  // The capture is still the one opened after the second Write, so the missing file raises its
  // count from 1 to 2.
  std::filesystem::remove(folder_.Path() / "progression.json");
  EXPECT_TRUE(ReadProgressionTable().onlineRewards.empty());
  EXPECT_EQ(log.Texts(kx::log::Level::Error).size(), 2u);
}

}  // namespace
}  // namespace Kestrix
