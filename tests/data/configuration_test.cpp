/*
 * Checks Configuration: its lookups, its validation, its JSON reading and the shared object behind
 * instance(). SmallConfiguration supplies a small valid data set, which tests query as it is or
 * break on purpose to see the matching messages. Tests of the shared object point the assets
 * folder at a scratch folder and unload before and after, because the loaded object is shared
 * state that outlives a test.
 */
#include "data/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

namespace fs = std::filesystem;

// Two currencies, USD first, so the fallback to the first entry is visible.
Configuration SmallConfiguration() {
  Configuration c;
  c.listCurrency = {
      {DollarType::USD, "$", 1.0f, "", {}, {}, {"note_usd_1", "note_usd_5"}, "sign_usd"},
      {DollarType::JPY, "¥", 0.01f, "", {}, {}, {"note_jpy_1000"}, "sign_jpy"},
  };
  c.listNotesData = {
      {DollarType::USD, {{0, 1}, {40, 5}}},
      {DollarType::JPY, {{0, 1000}}},
  };
  // The JPY milestone makes JPY a currency that can be owned, so Validate wants both a currency
  // entry and a note table for it.
  c.listMileStone = {{500, 1, 1, DollarType::JPY}, {2000, 2, 1, DollarType::USD}};
  c.listWallet = {{2.0f, 0.0f}, {2.5f, 100.0f}};
  c.robotSprite = "reward_robot";
  c.goldTimeSprite = "reward_gold_time";
  c.rubySprite = "reward_ruby";
  c.moneySprite = "reward_cash";
  return c;
}

TEST(ConfigurationTest, CurrencyLookupsFallBackToTheFirstEntry) {
  const Configuration c = SmallConfiguration();
  EXPECT_EQ(c.GetCurrency(DollarType::JPY).symbol, "¥");
  EXPECT_EQ(c.GetCurrency(DollarType::KRW).symbol, "$");
  // 1000 * 0.01 = 10, while EUR below has no entry and takes the USD rate: 20 * 1 = 20. With no
  // entries at all the result is 0.
  EXPECT_FLOAT_EQ(c.ConvertMoneyCurrency({DollarType::JPY, 1000}), 10.0f);
  // A currency missing from the list is valued at the first entry's rate.
  EXPECT_FLOAT_EQ(c.ConvertMoneyCurrency({DollarType::EUR, 20}), 20.0f);
  EXPECT_FLOAT_EQ(Configuration{}.ConvertMoneyCurrency({DollarType::USD, 5}), 0.0f);
}

TEST(ConfigurationTest, NoteTableLookups) {
  const Configuration c = SmallConfiguration();
  ASSERT_NE(c.GetListNote(DollarType::USD), nullptr);
  EXPECT_EQ(c.GetListNote(DollarType::USD)->size(), 2u);
  // Unlike GetCurrency, this lookup has no fallback: callers get nullptr for a currency without a
  // table and must check for it.
  EXPECT_EQ(c.GetListNote(DollarType::KRW), nullptr);
  EXPECT_EQ(c.GetNoteIdx(DollarType::USD, 5), 1);
  EXPECT_EQ(c.GetNoteIdx(DollarType::USD, 1), 0);
  EXPECT_EQ(c.GetNoteIdx(DollarType::USD, 7), 0);  // absent: the first denomination
  EXPECT_EQ(c.GetNoteIdx(DollarType::KRW, 7), 0);
}

TEST(ConfigurationTest, NotePicturesFollowTheDenominationsPlace) {
  Configuration c = SmallConfiguration();
  // Textures are matched to denominations by place, so with an empty list JPY 1000, at place 0,
  // has nothing to show and the answer is nullptr.
  c.listCurrency[1].sp.clear();  // JPY lists no sprite at all
  const struct {
    DollarNoteData note;
    const char* picture;  // nullptr: none
  } cases[] = {
      {{DollarType::USD, 1}, "note_usd_1"},
      {{DollarType::USD, 5}, "note_usd_5"},
      {{DollarType::USD, 7}, "note_usd_1"},  // absent denomination: the first place
      {{DollarType::JPY, 1000}, nullptr},
  };
  for (const auto& [note, picture] : cases) {
    const std::string* found = c.GetNotePicture(note);
    if (!picture) {
      EXPECT_EQ(found, nullptr) << note.num;
    } else {
      ASSERT_NE(found, nullptr) << note.num;
      EXPECT_EQ(*found, picture);
    }
  }
}

TEST(ConfigurationTest, RewardPictures) {
  const Configuration c = SmallConfiguration();
  EXPECT_EQ(c.GetSpriteSpinReward(RewardType::ROBOT), "reward_robot");
  EXPECT_EQ(c.GetSpriteSpinReward(RewardType::GOLD_TIME), "reward_gold_time");
  EXPECT_EQ(c.GetSpriteSpinReward(RewardType::RUBY), "reward_ruby");
  EXPECT_EQ(c.GetSpriteSpinReward(RewardType::MONEY), "reward_cash");
  // A value outside the named rewards gets the money picture.
  EXPECT_EQ(c.GetSpriteSpinReward(static_cast<RewardType>(9)), "reward_cash");
}

TEST(ConfigurationTest, ValidateAcceptsSoundDataAndNamesEveryBrokenRule) {
  EXPECT_TRUE(SmallConfiguration().Validate().empty());

  Configuration broken = SmallConfiguration();
  broken.listNotesData[0].listNoteUpgrade[0].num = 2;             // USD must start at 1
  broken.listNotesData.erase(broken.listNotesData.begin() + 1);   // JPY can be owned
  // This one entry breaks three rules: EUR has no currency entry, EUR has no table, and goal 2000
  // at index 2 does not exceed the 2000 at index 1.
  broken.listMileStone.push_back({2000, 0, 0, DollarType::EUR});  // goal not growing
  broken.listWallet.clear();
  const std::vector<std::string> problems = broken.Validate();
  // The whole list is compared, so the order counts too: currencies that can be owned come first,
  // then the table start, the milestones and the wallet.
  const std::vector<std::string> expected = {
      "listNotesData has no table for JPY, which can be owned",
      "listCurrency has no entry for EUR, which can be owned",
      "listNotesData has no table for EUR, which can be owned",
      "the USD table begins with 2, not with 1 (every new player's first note)",
      "milestone 2 has goal 2000, not above the previous 2000",
      "listWallet has no level 0",
  };
  EXPECT_EQ(problems, expected);

  Configuration empty;
  const std::vector<std::string> emptyProblems = empty.Validate();
  // USD counts as a currency that can be owned even without milestones. The rules on the first
  // denomination and on growing goals stay silent, since there is no table or milestone to check.
  const std::vector<std::string> expectedEmpty = {
      "listCurrency is empty", "listCurrency has no entry for USD, which can be owned",
      "listNotesData has no table for USD, which can be owned", "listMileStone is empty",
      "listWallet has no level 0"};
  EXPECT_EQ(emptyProblems, expectedEmpty);

  Configuration textures = SmallConfiguration();
  textures.listCurrency[0].sp.pop_back();
  EXPECT_EQ(textures.Validate(),
            std::vector<std::string>{"USD has 1 note textures (sp) for 2 denominations"});
}

TEST(ConfigurationTest, ParseReadsEveryFieldAndExplainsFailures) {
  const std::string text = R"({"listCurrency":[{"currency":3,"symbol":"€","rate":2.5,
      "dark":{"r":0.1,"g":0.2,"b":0.3,"a":1.0},"sp":["note_eur_5"]}],
      "slotMat":"slot_open","listMileStone":[{"goalMoney":700,"unlockNote":4}],
      "NUMBER_TO_COUNTER":25,"listWallet":[{"speed":2.0,"cost":0.0}],
      "listTiles":["floor_0"],"DURATION_AM_ONLINE":[5,10,20,30]})";
  std::string error;
  const auto parsed = Configuration::Parse(text, &error);
  ASSERT_TRUE(parsed) << error;
  // Enumerations are written as numbers: 3 reads as EUR, and unlockNote 4 as GBP.
  EXPECT_EQ(parsed->listCurrency.at(0).currency, DollarType::EUR);
  EXPECT_FLOAT_EQ(parsed->listCurrency.at(0).dark.g, 0.2f);
  EXPECT_EQ(parsed->listMileStone.at(0).unlockNote, DollarType::GBP);
  EXPECT_EQ(parsed->NUMBER_TO_COUNTER, 25);
  EXPECT_EQ(parsed->IDLE_SHOW_ADS, 30);  // missing keys keep their defaults
  EXPECT_FLOAT_EQ(parsed->DURATION_AM_ONLINE[3], 30.0f);

  // Three kinds of failure follow: a string where a number belongs, text cut off inside an array,
  // and valid JSON whose root is an array.
  EXPECT_FALSE(Configuration::Parse(R"({"listWallet":[{"speed":"fast"}]})", &error));
  EXPECT_NE(error.find("number"), std::string::npos) << error;
  EXPECT_FALSE(Configuration::Parse("{\"listCurrency\":[", &error));
  EXPECT_FALSE(Configuration::Parse("[]", &error));
  EXPECT_EQ(error, "the text is not one JSON object");
}

// instance() against a temporary assets folder.
class ConfigurationInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    previousAssets_ = kx::storage::AssetsFolder();
    kx::storage::SetAssetsFolder(folder_.Path());
    // An object cached by an earlier test would otherwise be answered without a look into the
    // scratch folder.
    Configuration::Unload();
  }
  void TearDown() override {
    // Drops the object made from scratch data, so that later tests do not see it.
    Configuration::Unload();
    kx::storage::SetAssetsFolder(previousAssets_);
  }
  void WriteResource(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // instance() reads it.
    std::ofstream(folder_.Path() / "Configuration.json") << text;
  }

  kx::test::ScratchFolder folder_{"configuration"};
  fs::path previousAssets_;
};

TEST_F(ConfigurationInstanceTest, MissingResourceCachesNothingAndSaysWhichFile) {
  kx::log::Capture capture;
  // A failed read leaves the cache empty, so the file written below is picked up by the next call
  // with no Unload between them.
  EXPECT_EQ(Configuration::instance(), nullptr);
  ASSERT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
  EXPECT_TRUE(capture.HasPiece("Configuration.json"));
  EXPECT_TRUE(capture.HasPiece("missing"));

  // The next read tries again.
  WriteResource(kx::json::WriteRecord(SmallConfiguration()));
  Configuration* loaded = Configuration::instance();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->listMileStone.size(), 2u);
  EXPECT_EQ(Configuration::instance(), loaded);  // cached
}

TEST_F(ConfigurationInstanceTest, MalformedOrInvalidResourceIsReportedNotCached) {
  WriteResource("{\"listCurrency\": [ {\"rate\": }");
  {
    kx::log::Capture capture;
    EXPECT_EQ(Configuration::instance(), nullptr);
    EXPECT_TRUE(capture.HasPiece("Configuration.json"));
    EXPECT_TRUE(capture.HasPiece("does not parse"));
  }
  Configuration invalid = SmallConfiguration();
  invalid.listWallet.clear();
  invalid.listMileStone[1].goalMoney = 100;
  WriteResource(kx::json::WriteRecord(invalid));
  // Started after the first read, so the three errors belong to the second one alone: one for each
  // broken rule and a summary with their number.
  kx::log::Capture capture;
  EXPECT_EQ(Configuration::instance(), nullptr);
  const auto errors = capture.Texts(kx::log::Level::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0],
            "Configuration Configuration.json: milestone 1 has goal 100, not above "
            "the previous 500");
  EXPECT_EQ(errors[1], "Configuration Configuration.json: listWallet has no level 0");
  EXPECT_NE(errors[2].find("breaks 2 rule(s)"), std::string::npos);
}

TEST_F(ConfigurationInstanceTest, InstallReplacesTheSharedObject) {
  Configuration custom = SmallConfiguration();
  custom.NUMBER_TO_COUNTER = 3;
  // The scratch folder holds no file here, so the 3 read back can only come from the installed
  // object.
  Configuration::Install(custom);
  ASSERT_NE(Configuration::instance(), nullptr);
  EXPECT_EQ(Configuration::instance()->NUMBER_TO_COUNTER, 3);
}

}  // namespace
}  // namespace Kestrix
