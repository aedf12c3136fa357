/*
 * Drives a RecordLedger over a PlayerData the fixture owns, with a scratch folder on disk, test
 * economy tables and a clock the tests move by hand. Each verb is checked from three sides: the
 * fields of the record, the RecordChange told to listeners, and whether the change was saved at
 * once or left for the periodic Tick. A test calls LoadPlayer before its verbs, because a load
 * replaces whatever the record held. Reading the file back goes through OnDisk, which first waits
 * for pending saves.
 */
#include "data/record_ledger.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/load_save_data.h"
#include "economy_tables.h"
#include "platform/storage/files.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

class RecordLedgerTest : public testing::Test {
 protected:
  // The members are built before this body runs, so the scratch folder is already in place when
  // the settings are reopened. The economy tables are installed here, ahead of the first load.
  RecordLedgerTest() {
    kx::storage::ReopenSettings();
    Configuration::Install(test::EconomyTables());
    ledger.Listen([this](const RecordChange& change) { heard.push_back(change); });
  }
  // This body runs before the members are destroyed, so pending saves finish while the scratch
  // folder still exists and the tables are still installed.
  ~RecordLedgerTest() override {
    LoadSaveData::WaitForSaves();
    Configuration::Unload();
  }

  // A loaded new player (the first USD note, the first wallet level) with cash and rubies.
  void LoadPlayer(float cash = 0.0f, int rubies = 0) {
    // Cash and rubies are written straight into the record after the load, not through verbs, so
    // no earning is counted: with cash 100, totalMoney still starts at 0. Clearing heard last
    // leaves only what the test itself causes.
    ledger.Load();
    record.currentMoney = cash;
    record.currentRuby = rubies;
    heard.clear();
  }
  PlayerData OnDisk() {
    // A save may still be under way when the verb returns, so reading without this wait could see
    // the older file.
    LoadSaveData::WaitForSaves();
    const auto text = kx::storage::ReadWholeFile(LoadSaveData::filePlayerPath());
    // A file that yields no record becomes a default PlayerData, so a lost save shows up as a
    // failed expectation instead of a bad access.
    return kx::json::ParseRecord<PlayerData>(text.value_or("")).value_or(PlayerData{});
  }

  // The declaration order matters: the folder is built first and destroyed last, and record and
  // now exist before the ledger that works on them.
  kx::test::ScopedDataFolder folder{"ledger"};
  PlayerData record;
  double now = 0.0;  // seconds of play
  // The clock is read through the lambda at each call, so a test moves time just by assigning to
  // now.
  RecordLedger ledger{record, [this] { return now; }};
  std::vector<RecordChange> heard;
};

TEST_F(RecordLedgerTest, ALoadedNewPlayerHasTheFirstNoteAndNothingIsSavedBeforeTheLoad) {
  // SaveNow is refused before the first load; otherwise a default record could overwrite a
  // player's real save.
  ledger.SaveNow();
  ledger.GrantBoosters(Booster::Robot, 2);
  EXPECT_EQ(ledger.SaveCount(), 0u) << "the empty record before the load never reaches the file";
  LoadPlayer();
  EXPECT_EQ(record.robotNum, 0) << "the load replaced what came before it";
  ASSERT_EQ(record.listOwn.size(), 1u);
  EXPECT_EQ(record.listOwn[0]->currency, DollarType::USD);
  EXPECT_EQ(record.listOwn[0]->num, 1);
  EXPECT_FLOAT_EQ(record.notePerSecsIdle, 3.0f);
}

// Every verb: what it changes, what it tells, and whether it is on disk at once.
TEST_F(RecordLedgerTest, EveryVerbChangesTheRecordTellsWhatChangedAndKeepsItByItsPolicy) {
  struct Case {
    const char* what;
    std::function<bool(RecordLedger&)> verb;  // false: refused
    // Run on the record in memory and, for verbs saved at once, again on the record read back from
    // disk.
    std::function<bool(const PlayerData&)> holds;
    // Compared for equality with the last change-set told, so a flag too many fails just like a
    // missing one.
    RecordChange change;
    bool savedAtOnce;
  };
  const SharedTask task = std::make_shared<TaskMetaData>();
  task->targetLevel = 2;
  const Case cases[] = {
      {"cash earned from a note",
       [](RecordLedger& l) {
         // The balance goes from 100 to 107, while totalMoney counts earnings alone and so reads
         // 7.
         l.Earn(7.0f);
         return true;
       },
       [](const PlayerData& p) { return p.currentMoney == 107.0f && p.totalMoney == 7.0f; },
       {.cash = true},
       false},
      {"a counter payout",
       [](RecordLedger& l) {
         l.Earn(20.0f, RecordLedger::Keep::Now);
         return true;
       },
       [](const PlayerData& p) { return p.currentMoney == 120.0f; },
       {.cash = true},
       true},
      {"a wallet level for cash",
       [](RecordLedger& l) { return l.BuyWalletLevel({.cash = 60.0f}); },
       [](const PlayerData& p) {
         // 100 in cash less the price of 60 leaves 40, and the level index moves from 0 to 1.
         return p.speedIdx == 1 && p.notePerSecsIdle == 4.0f && p.currentMoney == 40.0f;
       },
       {.cash = true, .wallet = true},
       true},
      {"a denomination for rubies",
       [](RecordLedger& l) { return l.BuyDenomination(DollarType::USD, {.rubies = 3}); },
       [](const PlayerData& p) {
         // The USD note goes from 1 to 2 in the slot already owned, so listOwn keeps one entry; 5
         // rubies less 3 leaves 2.
         return p.GetCurrencyBaseValue(DollarType::USD) == 2 && p.currentRuby == 2 &&
                p.listOwn.size() == 1;
       },
       {.rubies = true, .slots = true},
       true},
      {"a free wallet level (an advert paid)",
       [](RecordLedger& l) { return l.BuyWalletLevel({}); },
       [](const PlayerData& p) { return p.speedIdx == 1 && p.currentMoney == 100.0f; },
       {.wallet = true},
       true},
      {"a gift box's prizes",
       [](RecordLedger& l) {
         // Three prizes of different kinds end in one change-set carrying all three flags. Prize
         // money also counts as earned, so totalMoney becomes 30.
         l.GrantPrizes({{2, RewardType::ROBOT}, {30, RewardType::MONEY}, {4, RewardType::RUBY}});
         return true;
       },
       [](const PlayerData& p) {
         return p.robotNum == 2 && p.currentMoney == 130.0f && p.totalMoney == 30.0f &&
                p.currentRuby == 9;
       },
       {.cash = true, .rubies = true, .boosters = true},
       true},
      {"a booster used",
       [](RecordLedger& l) {
         l.UseBooster(Booster::GoldTime);
         return true;
       },
       [](const PlayerData& p) { return p.goldNum == -1; },
       {.boosters = true},
       false},
      {"a day claimed",
       [](RecordLedger& l) {
         l.ClaimDay();
         return true;
       },
       [](const PlayerData& p) { return p.loginCount == 1; },
       {.daily = true},
       true},
      {"a new day's spin",
       [](RecordLedger& l) {
         l.GiveDailySpin();
         return true;
       },
       [](const PlayerData& p) { return p.spinFree == 1; },
       {.daily = true},
       false},
      {"a milestone unlocking a currency",
       [](RecordLedger& l) {
         // A currency not yet owned gets a slot with its first note, worth 10 in the test tables,
         // and that is what raises the slots flag.
         l.ReachMilestone(DollarType::JPY);
         return true;
       },
       [](const PlayerData& p) {
         return p.currentMile == 1 && p.GetCurrencyBaseValue(DollarType::JPY) == 10;
       },
       {.slots = true, .milestone = true},
       true},
      {"a milestone of a currency owned",
       [](RecordLedger& l) {
         // The milestone still advances for a currency already owned, but no second slot is added
         // and the slots flag stays down.
         l.ReachMilestone(DollarType::USD);
         return true;
       },
       [](const PlayerData& p) { return p.currentMile == 1 && p.listOwn.size() == 1; },
       {.milestone = true},
       true},
      {"a mission counted",
       [task](RecordLedger& l) {
         // Three steps against a target of 2: the level stops at 2 instead of reaching 3.
         l.StepMission(task);
         l.StepMission(task);
         l.StepMission(task);
         return true;
       },
       [task](const PlayerData&) { return task->level == 2; },
       {.missions = true},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must start as a new player, so the last case's file is removed. Waiting first
    // keeps a late write from putting it back.
    LoadSaveData::WaitForSaves();
    std::error_code ignored;
    std::filesystem::remove(LoadSaveData::filePlayerPath(), ignored);
    // The mission's lambdas share this one task object, and the load does not reset it.
    task->level = 0;
    LoadPlayer(100.0f, 5);
    // One ledger serves all cases and its count keeps growing, so each case compares against the
    // count taken just after its own load.
    const std::uint64_t saves = ledger.SaveCount();
    ASSERT_TRUE(c.verb(ledger));
    EXPECT_TRUE(c.holds(record));
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back() == c.change) << "another change-set told";
    EXPECT_EQ(ledger.SaveCount() > saves, c.savedAtOnce);
    if (c.savedAtOnce) {
      EXPECT_FALSE(ledger.Changed());
      EXPECT_TRUE(c.holds(OnDisk())) << "the change is in the save";
    } else {
      EXPECT_TRUE(ledger.Changed()) << "kept by the periodic save";
    }
  }
}

TEST_F(RecordLedgerTest, AnUpgradeThatCannotBePaidOrDoesNotExistChangesNothingAndTellsNobody) {
  // One short on both sides: 59 in cash against a price of 60, and 2 rubies against 3.
  LoadPlayer(59.0f, 2);
  const std::uint64_t saves = ledger.SaveCount();
  EXPECT_FALSE(ledger.BuyWalletLevel({.cash = 60.0f}));
  EXPECT_FALSE(ledger.BuyDenomination(DollarType::USD, {.rubies = 3}));
  EXPECT_FALSE(ledger.BuyDenomination(DollarType::JPY, {}));  // not owned
  EXPECT_FALSE(ledger.Spend({.cash = 59.5f}));
  EXPECT_FALSE(ledger.UseFreeSpin());
  // Empty prices take money out of the question: two free upgrades reach the last wallet level, so
  // the next refusal is about the level alone.
  ASSERT_TRUE(ledger.BuyWalletLevel({}));
  ASSERT_TRUE(ledger.BuyWalletLevel({}));
  heard.clear();
  EXPECT_FALSE(ledger.BuyWalletLevel({})) << "the last level";
  ASSERT_TRUE(ledger.BuyDenomination(DollarType::USD, {}));
  ASSERT_TRUE(ledger.BuyDenomination(DollarType::USD, {}));
  heard.clear();
  EXPECT_FALSE(ledger.BuyDenomination(DollarType::USD, {})) << "the top note";
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(record.currentMoney, 59.0f);
  EXPECT_EQ(record.currentRuby, 2);
  EXPECT_EQ(ledger.SaveCount(), saves + 4) << "only the four upgrades saved";
}

TEST_F(RecordLedgerTest, ASmallChangeIsSavedOnceTheIntervalOfPlayHasPassed) {
  LoadPlayer();
  ledger.Earn(5.0f);
  // Half a second short of the interval nothing is written; reaching it exactly, as the next step
  // does, is enough.
  now = RecordLedger::kSaveIntervalSeconds - 0.5;
  ledger.Tick();
  EXPECT_EQ(ledger.SaveCount(), 0u);
  now = RecordLedger::kSaveIntervalSeconds;
  ledger.Tick();
  EXPECT_EQ(ledger.SaveCount(), 1u);
  EXPECT_FLOAT_EQ(OnDisk().totalMoney, 5.0f);
  now += 3 * RecordLedger::kSaveIntervalSeconds;
  ledger.Tick();
  EXPECT_EQ(ledger.SaveCount(), 1u) << "an unchanged record is not written again";
}

// A gift box: its rewards and the day it claims are one save and one change-set, with the
// settings the opener changed written after the record.
TEST_F(RecordLedgerTest, AStepSavesAndTellsOnceWhenItsOutermostStepEnds) {
  LoadPlayer();
  const std::uint64_t saves = ledger.SaveCount();
  {
    // The step lasts as long as this named object. An unnamed result would be destroyed at the end
    // of the statement, and the verbs below would save one by one.
    const RecordLedger::Step box = ledger.OneStep();
    ledger.GrantPrizes({{3, RewardType::GOLD_TIME}});
    {
      // Ending this nested step neither saves nor tells; its daily flag is merged with the
      // boosters flag of the outer one.
      const RecordLedger::Step inner = ledger.OneStep();
      ledger.ClaimDay();
      kx::storage::Settings().SetString("Daily", "claimed");
    }
    EXPECT_EQ(ledger.SaveCount(), saves) << "nothing before the outermost step ends";
    EXPECT_TRUE(heard.empty());
  }
  EXPECT_EQ(ledger.SaveCount(), saves + 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].boosters);
  EXPECT_TRUE(heard[0].daily);
  EXPECT_FALSE(heard[0].cash);
  const PlayerData disk = OnDisk();
  EXPECT_EQ(disk.goldNum, 3);
  EXPECT_EQ(disk.loginCount, 1);
  EXPECT_FALSE(kx::storage::Settings().HasUnflushedChanges());
  // A second store opened on the same file shows what was really written, not the values the
  // shared store holds in memory.
  kx::storage::SettingsStore reread(kx::storage::Settings().File());
  EXPECT_EQ(reread.GetString("Daily"), "claimed");
}

TEST_F(RecordLedgerTest, ListenersMayCallVerbsAndLeaveWhileTheOthersAreTold) {
  LoadPlayer(100.0f);
  std::vector<std::string> calls;
  // Declared before the first listener so its lambda can capture it by reference; the real id is
  // filled in below, before any change is told.
  RecordLedger::ListenerId second = 0;
  const RecordLedger::ListenerId first = ledger.Listen([&](const RecordChange& change) {
    calls.push_back(change.wallet ? "first: wallet" : "first: other");
    ledger.Unlisten(second);
    // The wallet condition ends the recursion: granting a ruby is told as a change without the
    // wallet flag, so the first listener hears it once and grants nothing more.
    if (change.wallet) ledger.GrantRubies(1);  // a listener's own verb
  });
  second = ledger.Listen([&](const RecordChange&) { calls.push_back("second"); });
  ASSERT_TRUE(ledger.BuyWalletLevel({.cash = 60.0f}));
  EXPECT_EQ(calls, (std::vector<std::string>{"first: wallet", "first: other"}))
      << "the second left before its turn";
  EXPECT_EQ(record.currentRuby, 1);
  // The lambda refers to local variables of this test while the ledger belongs to the fixture and
  // outlives them, so it must not stay registered.
  ledger.Unlisten(first);
  calls.clear();
  ledger.Earn(1.0f);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace Kestrix
