#include "data/record_ledger.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/record_check.h"
#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class SavePolicy : public FloorWorld {
 protected:
  // The record on disk once every save asked for has been written.
  PlayerData OnDisk() {
    LoadSaveData::WaitForSaves();
    const auto text = kx::storage::ReadWholeFile(LoadSaveData::filePlayerPath());
    EXPECT_TRUE(text);
    const RecordReading reading = ReadPlayerRecord(text.value_or(""), config);
    EXPECT_TRUE(reading.record) << reading.problem;
    return reading.record.value_or(PlayerData{});
  }
  void Collect() { manager->CollectMoney({DollarType::USD, 5}, Vec3(0.0f)); }
};

TEST_F(SavePolicy, AChangedRecordIsSavedWithinTheIntervalOfPlay) {
  StartFloor();
  // (A new day found at the start is saved at once, with its free spin.)
  const std::uint64_t atStart = manager->ledger().SaveCount();
  Collect();
  Run(RecordLedger::kSaveIntervalSeconds - 3.0);
  EXPECT_FLOAT_EQ(OnDisk().totalMoney, 0.0f) << "not yet: less than the interval has passed";
  Run(3.0 + 2 * kFrame);
  EXPECT_FLOAT_EQ(OnDisk().totalMoney, 5.0f);
  EXPECT_EQ(manager->ledger().SaveCount(), atStart + 1);

  // A record that did not change is not written again.
  Run(3 * RecordLedger::kSaveIntervalSeconds);
  EXPECT_EQ(manager->ledger().SaveCount(), atStart + 1);
  // Cash earned later is again on disk within the interval.
  Collect();
  Run(RecordLedger::kSaveIntervalSeconds + 2 * kFrame);
  EXPECT_FLOAT_EQ(OnDisk().totalMoney, 10.0f);
}

TEST_F(SavePolicy, ASpendIsSavedAtOnceButNothingBeforeTheRecordIsLoaded) {
  PlayerData saved = NewRecord();
  saved.listOwn = {Owned(DollarType::USD, 1)};
  saved.totalMoney = saved.currentMoney = 40.0f;
  SaveRecord(saved);
  BuildFloor();
  Frames(2);
  ASSERT_FALSE(manager->IsRecordLoaded());
  manager->ledger().SaveNow();  // the empty record must not reach the file
  manager->ledger().Earn(1.0f);
  EXPECT_FLOAT_EQ(OnDisk().totalMoney, 40.0f);

  Run(KestrixManager::kStartDelay + KestrixManager::kStartGameDelay);
  ASSERT_TRUE(manager->ledger().Spend({.cash = 15.0f}));  // a purchase, saved with it
  EXPECT_FLOAT_EQ(OnDisk().currentMoney, 25.0f);
  EXPECT_FALSE(manager->ledger().Spend({.cash = 26.0f})) << "more than the balance";
  EXPECT_FLOAT_EQ(player().currentMoney, 25.0f);
}

TEST_F(SavePolicy, SettingsAreFlushedWithTheRecord) {
  StartFloor();
  kx::storage::Settings().SetInt("BGM", 0);
  ASSERT_TRUE(kx::storage::Settings().HasUnflushedChanges());
  manager->ledger().SaveNow();
  EXPECT_FALSE(kx::storage::Settings().HasUnflushedChanges());
  LoadSaveData::WaitForSaves();  // the settings go to the save file's writer, after the record
  kx::storage::SettingsStore reread(kx::storage::DataFolder() / "settings.json");
  EXPECT_EQ(reread.GetInt("BGM", -1), 0);
}

// The gift box's boosters and its milestone reach the disk in one write: after a crash at
// any moment the box is either still to open (nothing paid) or paid and passed, never paid
// and still waiting to pay again.
TEST_F(SavePolicy, AGiftBoxIsSavedWithItsMilestoneSoACrashCannotReplayIt) {
  StartFloor();
  player().totalMoney = 100.0f;
  manager->CheckMoneySlider();
  ASSERT_TRUE(giftbox->IsShown());
  EXPECT_EQ(OnDisk().currentMile, 0);
  Run(1.5);
  giftbox->PressClaimButton();
  Run(GiftBoxDialog::kOpenSeconds + GiftBoxDialog::kItemSeconds + kFrame);
  // Credited, the box not closed yet: a crash now ...
  ASSERT_TRUE(giftbox->IsShown());
  const PlayerData crashed = OnDisk();
  EXPECT_EQ(crashed.robotNum, 2);
  EXPECT_EQ(crashed.currentMile, 1) << "the milestone moved on in the same save";
  EXPECT_TRUE(crashed.IsOwnCurrency(DollarType::JPY));

  // ... and the next start does not open the same box again.
  Run(2.0);
  EXPECT_EQ(player().currentMile, 1);
  EXPECT_EQ(player().robotNum, 2);
  ClearFloor();
  SaveRecord(crashed);
  const int robots = crashed.robotNum;
  manager->playerData = LoadSaveData::LoadPlayerData();
  manager->CheckMoneySlider();
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
  EXPECT_EQ(player().robotNum, robots);
  EXPECT_EQ(OnDisk().currentMile, 1);
}

}  // namespace
}  // namespace Kestrix::floor_test

namespace Kestrix::floor_test {
namespace {

// Saves that used to crash, hang or break the floor start and play once mended.
class HostileStart : public FloorWorld, public testing::WithParamInterface<const char*> {};

TEST_P(HostileStart, StartsAndPlaysOnceMended) {
  ASSERT_TRUE(kx::storage::WriteFileAtomically(LoadSaveData::filePlayerPath(), GetParam()));
  kx::log::Capture capture;
  StartFloor();
  ASSERT_TRUE(manager->IsRecordLoaded());
  EXPECT_GE(player().currentMile, 0);
  EXPECT_LE(player().currentMile, HighestReachableMile(*config));
  EXPECT_GE(player().speedIdx, 0);
  EXPECT_LT(player().speedIdx, static_cast<int>(config->listWallet.size()));
  EXPECT_TRUE(std::isfinite(player().totalMoney));
  for (const auto& owned : player().listOwn)
    EXPECT_NE(manager->GetCorrectSlot(owned->currency), nullptr);
  EXPECT_FALSE(capture.Texts(kx::log::Level::Error).empty()) << "the mending is reported";
  Run(2.0);  // the floor plays on
  manager->CollectMoney({DollarType::USD, 1}, Vec3(0.0f));
  Run(1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, HostileStart,
    testing::Values(
        R"({"currentMile":1e10,"listOwn":[{"currency":1,"num":1}]})",
        R"({"currentMile":-1,"listOwn":[{"currency":1,"num":1}]})",
        R"({"currentMile":1000000,"listOwn":[{"currency":1,"num":1}]})",
        R"({"speedIdx":1e10,"listOwn":[{"currency":1,"num":1}]})",
        R"({"listOwn":[{"currency":1,"num":1},{"currency":9,"num":5}]})",
        R"({"totalMoney":null,"currentMoney":null,"listOwn":[{"currency":1,"num":1}]})"));

}  // namespace
}  // namespace Kestrix::floor_test
