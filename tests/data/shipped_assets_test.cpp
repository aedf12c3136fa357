// The authored data the game ships with: it loads, keeps the invariants the code relies on,
// and keeps the economy's rules (see assets/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "data/welcome_back.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

namespace Kestrix {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedAssets = fs::path(KESTRIX_SOURCE_DIR) / "assets";

// Loads the real configuration afresh for each test and puts the previous assets folder back
// afterwards, so tests that share the process are not affected.
class ShippedAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    previousAssets_ = kx::storage::AssetsFolder();
    kx::storage::SetAssetsFolder(kShippedAssets);
    // Dropping any configuration already loaded makes instance() read from the folder just set. A
    // fatal failure below skips the test body, so the tests can use config_ without checking it.
    Configuration::Unload();
    config_ = Configuration::instance();
    ASSERT_NE(config_, nullptr) << "assets/Configuration.json did not load (see the error log)";
  }
  void TearDown() override {
    Configuration::Unload();
    kx::storage::SetAssetsFolder(previousAssets_);
  }

  // Cash value of the i-th note of a currency.
  float NoteValue(DollarType currency, std::size_t i) const {
    // The currency must have a note table, since the pointer is used unchecked; an index past the
    // end throws from at().
    return config_->ConvertMoneyCurrency({currency, config_->GetListNote(currency)->at(i).num});
  }

  // The best average note value a player owning `owned` could have bought with `cash`, trying
  // every split of the cash over the currencies' denomination upgrades.
  float BestAverageFor(const std::vector<DollarType>& owned, double cash) const {
    // The walk picks a note for one currency, then recurses into the next with the cash that is
    // left; once every currency has a note, the sum of values is averaged. The work multiplies
    // with each currency, which is fine for a handful of short tables. `owned` must not be empty,
    // because the average divides by its size.
    float best = 0.0f;
    std::function<void(std::size_t, double, float)> walk = [&](std::size_t k, double left,
                                                               float valueSum) {
      if (k == owned.size()) {
        best = std::max(best, valueSum / static_cast<float>(owned.size()));
        return;
      }
      const auto& notes = *config_->GetListNote(owned[k]);
      double spent = 0.0;
      for (std::size_t i = 0; i < notes.size(); ++i) {
        // Each cost is the step from the note before, so reaching note i costs the sum of steps 1
        // to i. With costs 0, 10 and 30 and 25 in cash, the sums are 0, 10 and 40, so the first
        // two notes are tried. Stopping at the first note too dear relies on costs never being
        // negative.
        if (i > 0) spent += notes[i].cost;
        if (spent > left) break;
        walk(k + 1, left - spent, valueSum + NoteValue(owned[k], i));
      }
    };
    walk(0, cash, 0.0f);
    return best;
  }

  Configuration* config_ = nullptr;
  fs::path previousAssets_;
};

nlohmann::json ReadJsonAsset(const std::string& file) {
  const auto text = kx::storage::ReadWholeFile(kShippedAssets / file);
  // Not fatal, because a function that returns a value cannot use ASSERT. An unreadable file is
  // parsed as an empty object, and a caller's at() then throws on the first key it asks for.
  EXPECT_TRUE(text) << file;
  return nlohmann::json::parse(text.value_or("{}"));
}

TEST_F(ShippedAssetsTest, ConfigurationKeepsEveryInvariant) {
  // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
  // print each problem found.
  EXPECT_EQ(config_->Validate(), std::vector<std::string>{});
}

TEST_F(ShippedAssetsTest, SixCurrenciesWithTheirSignsAndGrowingNoteTables) {
  const std::vector<std::pair<DollarType, std::string>> expected = {
      {DollarType::USD, "$"}, {DollarType::JPY, "¥"}, {DollarType::EUR, "€"},
      {DollarType::GBP, "£"}, {DollarType::PHP, "₱"}, {DollarType::KRW, "₩"}};
  // Fatal, because the loop indexes listCurrency by the positions of the expected list. The order
  // is part of the check.
  ASSERT_EQ(config_->listCurrency.size(), expected.size());
  for (std::size_t c = 0; c < expected.size(); ++c) {
    const auto& [currency, symbol] = expected[c];
    SCOPED_TRACE(DollarTypeName(currency));
    EXPECT_EQ(config_->listCurrency[c].currency, currency);
    EXPECT_EQ(config_->listCurrency[c].symbol, symbol);
    EXPECT_GT(config_->listCurrency[c].rate, 0.0f);
    const auto* notes = config_->GetListNote(currency);
    ASSERT_NE(notes, nullptr);
    ASSERT_GE(notes->size(), 4u);
    EXPECT_EQ(notes->front().cost, 0);  // the note a currency starts with is free
    for (std::size_t i = 1; i < notes->size(); ++i) {
      // Both value and cost must rise strictly. As the first cost is 0, every later upgrade has a
      // price above zero.
      EXPECT_GT((*notes)[i].num, (*notes)[i - 1].num) << "note " << i;
      EXPECT_GT((*notes)[i].cost, (*notes)[i - 1].cost) << "note " << i;
    }
  }
}

TEST_F(ShippedAssetsTest, MilestonesUnlockTheCurrenciesInOrderWithGrowingGoals) {
  const auto& miles = config_->listMileStone;
  ASSERT_GE(miles.size(), 12u);
  std::vector<DollarType> unlocked;
  // The player starts with USD, so a milestone naming it unlocks nothing new.
  std::set<DollarType> owned = {DollarType::USD};
  for (std::size_t i = 0; i < miles.size(); ++i) {
    if (i > 0) {
      // Geometric: each goal at least half again the one before.
      EXPECT_GE(miles[i].goalMoney, miles[i - 1].goalMoney + miles[i - 1].goalMoney / 2)
          << "milestone " << i;
    }
    EXPECT_GE(miles[i].robotRewardNum + miles[i].goldTimeRewardNum, 1) << "milestone " << i;
    // insert().second is true only the first time a currency appears, so milestones may repeat one
    // without upsetting the order compared below.
    if (owned.insert(miles[i].unlockNote).second) unlocked.push_back(miles[i].unlockNote);
  }
  EXPECT_EQ(unlocked, (std::vector<DollarType>{DollarType::JPY, DollarType::EUR, DollarType::GBP,
                                               DollarType::PHP, DollarType::KRW}));
}

// Every owned kind spawns equally often, so a new currency whose first note is worth less than
// the player's average note would make every spawn poorer on average.
TEST_F(ShippedAssetsTest, UnlockingACurrencyNeverLowersTheAverageNoteValue) {
  std::vector<DollarType> owned = {DollarType::USD};
  for (const Milestone& m : config_->listMileStone) {
    if (std::find(owned.begin(), owned.end(), m.unlockNote) != owned.end()) continue;
    // The whole goal is treated as cash free to spend on notes, which gives the richest average to
    // compare with. If that average is 10, a first note of 10 keeps it at 10, while one of 6
    // joining a single currency would pull it down to 8.
    const float best = BestAverageFor(owned, m.goalMoney);
    EXPECT_GE(NoteValue(m.unlockNote, 0), best)
        << DollarTypeName(m.unlockNote) << " unlocked at " << m.goalMoney;
    // Later currencies are measured against a player who owns this one too, so the milestone order
    // affects the result.
    owned.push_back(m.unlockNote);
  }
}

TEST_F(ShippedAssetsTest, WalletLevelsGetFasterAtGeometricPrices) {
  const auto& levels = config_->listWallet;
  ASSERT_GE(levels.size(), 15u);
  EXPECT_FLOAT_EQ(levels[0].speed, 2.0f);
  EXPECT_FLOAT_EQ(levels[0].cost, 0.0f);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GT(levels[i].speed, levels[i - 1].speed) << "level " << i;
    EXPECT_GT(levels[i].cost, 0.0f) << "level " << i;
    // Level 1 has only the free level 0 before it, so doubling starts at level 2: after a price of
    // 50 the next must be 100 or more.
    if (i > 1) {
      EXPECT_GE(levels[i].cost, 2.0f * levels[i - 1].cost) << "level " << i;
    }
  }
  EXPECT_EQ(config_->listTiles.size(), levels.size());  // one floor look per level
}

TEST_F(ShippedAssetsTest, EveryCounterMachineBonusIsAtLeastOne) {
  EXPECT_EQ(config_->NUMBER_TO_COUNTER, 20);
  for (const NoteDatabase& table : config_->listNotesData)
    for (std::size_t i = 0; i < table.listNoteUpgrade.size(); ++i) {
      // The cast below drops the fraction, so the product itself must reach 1: a note worth 0.04
      // gives 0.8 over 20 notes and would count as 0.
      const float bonus =
          NoteValue(table.currency, i) * static_cast<float>(config_->NUMBER_TO_COUNTER);
      EXPECT_GE(static_cast<int>(bonus), 1) << DollarTypeName(table.currency) << " note " << i;
    }
}

TEST_F(ShippedAssetsTest, OnlineTargetsAreGrowingMinutes) {
  const auto& minutes = config_->DURATION_AM_ONLINE;
  // With the first target above zero and each one larger than the last, all of them are positive.
  EXPECT_GT(minutes[0], 0.0f);
  for (std::size_t i = 1; i < minutes.size(); ++i) EXPECT_GT(minutes[i], minutes[i - 1]);
}

TEST_F(ShippedAssetsTest, LoginCalendarHasSevenDaysEndingWithTheBigGift) {
  const std::vector<LoginData> days = LoadSaveData::GetLoginData();
  ASSERT_EQ(days.size(), 7u);
  std::size_t mostRewards = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Days are numbered from 1 and stored in order, so index 0 holds day 1.
    EXPECT_EQ(days[i].day, static_cast<int>(i) + 1);
    EXPECT_FALSE(days[i].listReward.empty());
    for (const RewardData& r : days[i].listReward) {
      EXPECT_GT(r.rewardNum, 0) << "day " << days[i].day;
      // The raw number is checked, since an enum variable can hold a value that none of its names
      // stands for.
      EXPECT_GE(static_cast<int>(r.rewardType), 1);
      EXPECT_LE(static_cast<int>(r.rewardType), 4);
    }
    // Only the first six days feed the maximum. The seventh must beat it by the number of separate
    // rewards, not by their amounts.
    if (i < 6) mostRewards = std::max(mostRewards, days[i].listReward.size());
  }
  EXPECT_GT(days[6].listReward.size(), mostRewards);
}

TEST_F(ShippedAssetsTest, WheelHasEightSlicesWhoseWeightsFillTheDraw) {
  const std::vector<SliceData> slices = LoadSaveData::GetSpinData();
  ASSERT_GE(slices.size(), 8u);
  float free = 0.0f;
  float premium = 0.0f;
  std::set<RewardType> kinds;
  for (const SliceData& s : slices) {
    // Weights may be zero, which keeps a slice out of one column's share, but the prize amount may
    // not.
    EXPECT_GT(s.numVal, 0);
    EXPECT_GE(s.probabilityFree, 0.0f);
    EXPECT_GE(s.probabilityPremium, 0.0f);
    free += s.probabilityFree;
    premium += s.probabilityPremium;
    kinds.insert(s.currency);
  }
  // Draws run from 1 to 100: a column summing to 100 leaves only the draw of exactly 100 to the
  // uniform fallback.
  EXPECT_FLOAT_EQ(free, 100.0f);
  EXPECT_FLOAT_EQ(premium, 100.0f);
  // Set equality works both ways: each of the four kinds appears on some slice, and no other kind
  // does.
  EXPECT_EQ(kinds, (std::set<RewardType>{RewardType::ROBOT, RewardType::GOLD_TIME,
                                         RewardType::MONEY, RewardType::RUBY}));
}

// Reads the JSON files directly, so it needs neither the fixture nor a loaded configuration. A
// missing key or a wrong type throws, which also fails the test.
TEST(ShippedServiceFilesTest, AdsAndServicesSettingsArePresent) {
  const nlohmann::json ads = ReadJsonAsset("ads_config.json");
  for (const char* platform : {"androidAdsConfig", "iosAdsConfig"})
    for (const char* key : {"appId", "bannerId", "interstitialId", "rewardedId"})
      EXPECT_FALSE(ads.at(platform).at(key).get<std::string>().empty()) << platform << key;
  EXPECT_TRUE(ads.at("enableBanner").is_boolean());
  const nlohmann::json& network = ads.at("standInNetwork");
  EXPECT_DOUBLE_EQ(network.at("rewardedSeconds").get<double>(), 5.0);
  EXPECT_DOUBLE_EQ(network.at("interstitialSeconds").get<double>(), 3.0);
  EXPECT_GE(network.at("loadLatencySeconds").get<double>(), 0.0);
  const double failureRate = network.at("loadFailureRate").get<double>();
  // The range is half open: a rate of 0 is allowed and 1 is not.
  EXPECT_TRUE(failureRate >= 0.0 && failureRate < 1.0) << failureRate;

  const nlohmann::json services = ReadJsonAsset("services.json");
  EXPECT_EQ(services.at("isUsingFirebase"), true);
  EXPECT_EQ(services.at("isInited"), true);
  EXPECT_TRUE(services.at("version").is_number_integer());
}

// Welcome back pays a share of what the wallet throws, for at most two hours, after at least a
// few minutes away: the shipped rules read as written, with no error line.
TEST_F(ShippedAssetsTest, WelcomeBackRulesReadAsAuthored) {
  const nlohmann::json authored = ReadJsonAsset("welcome_back.json");
  // The count may already be above zero from earlier work, so only its growth while reading the
  // rules matters.
  const int errors = kx::log::ErrorCount();
  const WelcomeBackRules rules = ReadWelcomeBackRules();
  EXPECT_EQ(kx::log::ErrorCount(), errors);
  // Compared with the file's own number, so a default used in place of the authored share would
  // show whenever the two differ.
  EXPECT_DOUBLE_EQ(rules.share, authored.at("share").get<double>());
  // Two hours in seconds: 2 × 3600 = 7200.
  EXPECT_DOUBLE_EQ(rules.capSeconds, 7200.0);
  EXPECT_GE(rules.minSecondsAway, 60.0);
  EXPECT_GT(rules.share, 0.0);
}

}  // namespace
}  // namespace Kestrix
