#include <gtest/gtest.h>

#include "app/headless_runner.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

using Json = nlohmann::ordered_json;

class HeadlessRun : public testing::Test {
 protected:
  HeadlessRun() : previousFolder_(storage::DataFolder()) {}
  ~HeadlessRun() override {
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }

  // A run with the tapper bot in a fresh data folder of its own.
  Json Play(double seconds, std::uint64_t seed) {
    folders_.emplace_back(std::make_unique<kx::test::ScratchFolder>("headless"));
    RunOptions options;
    options.headless = true;
    options.seconds = seconds;
    options.seed = seed;
    options.seedGiven = true;
    options.dataDir = folders_.back()->Path();
    options.bot = "tapper";
    std::string error;
    std::optional<Json> report = PlayHeadless(options, &error);
    EXPECT_TRUE(report) << error;
    return report.value_or(Json{});
  }

 private:
  std::filesystem::path previousFolder_;
  std::vector<std::unique_ptr<kx::test::ScratchFolder>> folders_;
};

TEST_F(HeadlessRun, TheTapperSortsNotesIntoTheirSlots) {
  const Json report = Play(30.0, 5);
  const Json& play = report["play"];
  EXPECT_EQ(report["frames"], 1800);
  EXPECT_GT(play["notesTapped"].get<int>(), 20);
  EXPECT_GT(play["notesCollected"].get<int>(), 20);
  EXPECT_LE(play["notesCollected"].get<int>(), play["notesSpawned"].get<int>());
  EXPECT_GT(play["cashEarned"].get<double>(), 0.0);
  EXPECT_EQ(report["bot"]["tapsOnNotes"], play["notesTapped"]) << "every tap on a note reaches it";
  EXPECT_EQ(report["errorLines"], 0);
}

TEST_F(HeadlessRun, TheSameSeedGivesTheSameReport) {
  Json first = Play(90.0, 11);
  Json second = Play(90.0, 11);
  ASSERT_TRUE(first.contains("timing"));
  first.erase("timing");
  second.erase("timing");
  EXPECT_EQ(first, second);
  EXPECT_GT(first["play"]["counterMachine"]["runs"].get<int>(), 0) << "the run reaches the machine";
  EXPECT_EQ(first["bot"]["rankingsViewed"], 1) << "it looks at the ranking once";
}

// What the game must show in ten minutes of a person's play: the counter machine pays, a
// milestone's gift box is collected and a second currency is unlocked, with no error line.
TEST_F(HeadlessRun, TenMinutesOfTappingPayABonusAndUnlockASecondCurrency) {
  log::Capture capture;
  const Json report = Play(600.0, 42);
  const Json& play = report["play"];
  EXPECT_GE(play["counterMachine"]["payouts"].get<int>(), 1);
  EXPECT_GE(play["milestonesReached"].get<int>(), 1);
  EXPECT_GE(play["currenciesOwned"].size(), 2u);
  EXPECT_GE(play["boostersUsed"]["robotHand"].get<int>(), 1) << "the gift box's booster is used";
  EXPECT_GE(play["advertsShown"]["rewarded"].get<int>(), 1) << "a bonus is doubled";
  EXPECT_EQ(report["errorLines"], 0);
  EXPECT_TRUE(capture.Texts(log::Level::Error).empty())
      << testing::PrintToString(capture.Texts(log::Level::Error));
}

// Half an hour of the tapper with a fixed seed: it spends what it earns through the tabs (a
// faster wallet, higher denominations, the free ruby), owns a third currency, logs no error,
// and the same seed gives the same report.
TEST_F(HeadlessRun, HalfAnHourOfTheTapperSpendsItsCashTheSameWayEveryTime) {
  Json first = Play(1800.0, 7);
  const Json& spending = first["play"]["spending"];
  EXPECT_GE(spending["walletLevelsBought"].get<int>(), 5);
  EXPECT_GE(spending["slotDenominationsBought"].get<int>(), 2);
  EXPECT_GE(first["play"]["currenciesOwned"].size(), 3u);
  EXPECT_GT(spending["rubiesEarned"].get<int>(), 0) << "the free daily ruby";
  EXPECT_EQ(spending["purchases"]["purchased"], 0) << "the tapper pays for nothing";
  EXPECT_EQ(first["errorLines"], 0);
  Json second = Play(1800.0, 7);
  first.erase("timing");
  second.erase("timing");
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kx::app
