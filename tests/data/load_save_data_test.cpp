/*
 * Exercises loading and saving of the player record and reading of the login and spin tables, with
 * real files in scratch folders. Each test arranges the local file, the cloud text and the login
 * flag, calls LoadSaveData, then compares the returned record, the file text, the copies kept
 * aside and the log lines. The data folder, the assets folder and the login flag are shared by the
 * whole process, so the fixture sets them before each test and resets them after it.
 */
#include "data/load_save_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

#include "online/playfab_manager.h"
#include "online/playfab_service_manager.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

namespace fs = std::filesystem;
using PlayfabService::PlayfabServiceManager;

// The exact text of a new player's file: key order and the 0.0 form of the floats count in the
// comparison. notePerSecsIdle is 2.0 here while a default PlayerData holds 0.0, so a new record is
// more than a default-constructed one.
constexpr const char* kNewRecordJson =
    R"({"totalMoney":0.0,"currentMoney":0.0,"notePerSecsIdle":2.0,"speedIdx":0,"listOwn":[],)"
    R"("robotNum":0,"goldNum":0,"currentMile":0,"currentRuby":0,"loginCount":0,)"
    R"("timeFirstLogin":0,"spinFree":0,"listTasks":[]})";

// The speed of 2.5 and the EUR note differ from a new record's 2.0 and empty list, so this record
// cannot be mistaken for a fresh one, whatever cash is passed.
PlayerData RecordWithCash(float cash) {
  PlayerData p;
  p.totalMoney = cash;
  p.currentMoney = cash;
  p.notePerSecsIdle = 2.5f;
  p.listOwn = {std::make_shared<DollarNoteData>(DollarNoteData{DollarType::EUR, 10})};
  return p;
}

// A data folder and an assets folder of the test's own, and the backend logged out.
class LoadSaveDataTest : public testing::Test {
 protected:
  void SetUp() override {
    // The old folders have to be read before they are replaced; TearDown puts them back, or later
    // tests would go on using the folders of this one.
    previousData_ = kx::storage::DataFolder();
    previousAssets_ = kx::storage::AssetsFolder();
    kx::storage::SetDataFolder(data_.Path());
    kx::storage::SetAssetsFolder(assets_.Path());
    PlayfabServiceManager::Run().IsLoggedIn = false;
  }
  void TearDown() override {
    PlayfabServiceManager::Run().IsLoggedIn = false;
    kx::storage::SetDataFolder(previousData_);
    kx::storage::SetAssetsFolder(previousAssets_);
  }

  fs::path SaveFile() const { return data_.Path() / "PlayerData.txt"; }
  std::string SaveText() const { return kx::storage::ReadWholeFile(SaveFile()).value_or("<none>"); }
  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before the loader opens the file. An existing file is truncated first.
  void WriteSave(const std::string& text) const { std::ofstream(SaveFile()) << text; }
  void WriteAsset(const std::string& name, const std::string& text) const {
    std::ofstream(assets_.Path() / name) << text;
  }
  // Matches by prefix because the tests do not fix the rest of the name. Directory order is
  // unspecified, so callers assert that there is exactly one copy before they look at kept[0].
  std::vector<fs::path> KeptAsideFiles() const {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(data_.Path()))
      if (entry.path().filename().string().starts_with("PlayerData.txt.bad-"))
        kept.push_back(entry.path());
    return kept;
  }

  // As a member it exists before SetUp runs, which already reaches for the backend.
  kx::engine::Engine engine_;  // hosts the backend's scene singleton
  kx::test::ScratchFolder data_{"save_data"};
  kx::test::ScratchFolder assets_{"save_assets"};
  fs::path previousData_;
  fs::path previousAssets_;
};

TEST_F(LoadSaveDataTest, PathIsInTheDataFolder) {
  EXPECT_EQ(LoadSaveData::filePlayerPath(), SaveFile());
}

TEST_F(LoadSaveDataTest, FirstStartWritesANewRecordInTheSpecifiedShape) {
  kx::log::Capture capture;
  // The load itself has to create the file, since a plain local save writes nothing when there is
  // none.
  const PlayerData p = LoadSaveData::LoadPlayerData();
  EXPECT_FLOAT_EQ(p.notePerSecsIdle, 2.0f);
  EXPECT_TRUE(p.listOwn.empty());
  EXPECT_TRUE(p.listTasks.empty());
  EXPECT_EQ(SaveText(), kNewRecordJson);
  EXPECT_TRUE(capture.Has("=== SavePlayerData - saveLocalData"));
  EXPECT_TRUE(capture.Has(std::string("Load player data successfull!!! ") + kNewRecordJson));
  EXPECT_TRUE(capture.Texts(kx::log::Level::Error).empty());
}

TEST_F(LoadSaveDataTest, LoadsTheSavedRecord) {
  WriteSave(kx::json::WriteRecord(RecordWithCash(77.5f)));
  const PlayerData p = LoadSaveData::LoadPlayerData();
  EXPECT_FLOAT_EQ(p.totalMoney, 77.5f);
  ASSERT_EQ(p.listOwn.size(), 1u);
  EXPECT_EQ(p.listOwn[0]->currency, DollarType::EUR);
}

TEST_F(LoadSaveDataTest, EmptyFileStartsANewPlayer) {
  WriteSave("");
  kx::log::Capture capture;
  const PlayerData p = LoadSaveData::LoadPlayerData();
  EXPECT_FLOAT_EQ(p.notePerSecsIdle, 2.0f);
  EXPECT_EQ(capture.Texts(kx::log::Level::Error),
            std::vector<std::string>{"Cannot found data player --> NEW PLAYER"});
  EXPECT_EQ(SaveText(), kNewRecordJson);
  EXPECT_TRUE(KeptAsideFiles().empty());  // nothing in it to keep
}

TEST_F(LoadSaveDataTest, BrokenFileIsKeptAsideBeforeANewRecordIsWritten) {
  // (A value of the wrong kind is mended, not kept aside whole: record_check_test.cpp.)
  const char* broken[] = {R"({"totalMoney":12.5,"listOwn":[{"curr)",  // torn JSON
                          "[1,2,3]"};                                 // not a record
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    // Both texts use the same folder, so the copy from the previous pass goes first; otherwise the
    // count below would be two. The list is complete before the first removal, so the folder does
    // not change while it is being read.
    for (const fs::path& old : KeptAsideFiles()) fs::remove(old);
    WriteSave(text);
    kx::log::Capture capture;
    const PlayerData p = LoadSaveData::LoadPlayerData();

    EXPECT_FLOAT_EQ(p.totalMoney, 0.0f);
    EXPECT_FLOAT_EQ(p.notePerSecsIdle, 2.0f);
    const auto kept = KeptAsideFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kx::storage::ReadWholeFile(kept[0]), text);
    const auto errors = capture.Texts(kx::log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kept aside as " + kept[0].filename().string()), std::string::npos)
        << errors[0];
    EXPECT_EQ(SaveText(), kNewRecordJson);
  }
}

TEST_F(LoadSaveDataTest, LoggedInPlayerLoadsTheCloudCopyOverANewerLocalFile) {
  // The file holds 999 and the cloud 50, so the total that comes back tells which source was used.
  // The cloud wins although its amount is the smaller one.
  WriteSave(kx::json::WriteRecord(RecordWithCash(999.0f)));
  const std::string cloud = kx::json::WriteRecord(RecordWithCash(50.0f));
  PlayfabServiceManager::Run().IsLoggedIn = true;
  PlayfabManager::Instance().playerData = cloud;

  kx::log::Capture capture;
  EXPECT_FLOAT_EQ(LoadSaveData::LoadPlayerData().totalMoney, 50.0f);
  EXPECT_TRUE(capture.Has("=== LoadPlayerData - loadPlayfabData json=" + cloud));
  EXPECT_EQ(SaveText(), kx::json::WriteRecord(RecordWithCash(999.0f)));  // untouched
}

// Without a local file the local saves after a cloud load would write nothing.
TEST_F(LoadSaveDataTest, CloudLoadGivesAMissingOrBrokenLocalFileTheCloudRecord) {
  const std::string cloud = kx::json::WriteRecord(RecordWithCash(50.0f));
  PlayfabServiceManager::Run().IsLoggedIn = true;
  PlayfabManager::Instance().playerData = cloud;

  // First without any file: the cloud record is written as the local one, and there is nothing to
  // keep aside.
  LoadSaveData::LoadPlayerData();
  EXPECT_EQ(SaveText(), cloud);
  EXPECT_TRUE(KeptAsideFiles().empty());

  // Then with a torn file: it is kept aside before the cloud record takes its place, and it costs
  // one error line although the load succeeds.
  WriteSave("{\"totalMoney\":");
  kx::log::Capture capture;
  LoadSaveData::LoadPlayerData();
  EXPECT_EQ(SaveText(), cloud);
  const auto kept = KeptAsideFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kx::storage::ReadWholeFile(kept[0]), "{\"totalMoney\":");
  EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
}

TEST_F(LoadSaveDataTest, CloudCopyThatIsMissingOrBrokenFallsBackToTheLocalFile) {
  WriteSave(kx::json::WriteRecord(RecordWithCash(999.0f)));
  PlayfabServiceManager::Run().IsLoggedIn = true;
  {
    PlayfabManager::Instance().playerData = "";
    kx::log::Capture capture;
    EXPECT_FLOAT_EQ(LoadSaveData::LoadPlayerData().totalMoney, 999.0f);
    EXPECT_TRUE(capture.Has("=== LoadPlayerData - loadPlayfabData json="));
    EXPECT_TRUE(capture.Texts(kx::log::Level::Error).empty());  // silently
  }
  // Torn cloud text is reported with one error, and the loader goes on to the file, whose 999 is
  // what loads.
  PlayfabManager::Instance().playerData = R"({"totalMoney":)";
  kx::log::Capture capture;
  EXPECT_FLOAT_EQ(LoadSaveData::LoadPlayerData().totalMoney, 999.0f);
  EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
}

TEST_F(LoadSaveDataTest, CloudSaveWhileLoggedInSendsRecordAndScoreAndLeavesTheFile) {
  WriteSave(kNewRecordJson);
  PlayfabServiceManager::Run().IsLoggedIn = true;
  PlayfabManager& backend = PlayfabManager::Instance();

  // 1234.9 must give 1234, so the fraction is cut and not rounded. 3.0e9 lies above INT_MAX
  // (2147483647) and has to be limited before the conversion, because converting a float that does
  // not fit an int is undefined.
  const struct {
    float totalMoney;
    int score;
  } cases[] = {{1234.9f, 1234}, {0.0f, 0}, {3.0e9f, INT_MAX}};  // whole part, held in range
  for (const auto& c : cases) {
    const PlayerData p = RecordWithCash(c.totalMoney);
    kx::log::Capture capture;
    LoadSaveData::SavePlayerData(p, true);
    EXPECT_TRUE(capture.Has("=== SavePlayerData - savePlayfab"));
    EXPECT_FALSE(capture.Has("=== SavePlayerData - saveLocalData"));
    EXPECT_EQ(backend.LastSavedPlayerData(), kx::json::WriteRecord(p));
    EXPECT_EQ(backend.LastHighScore(), c.score) << c.totalMoney;
  }
  // One record and one score for each case. The record count is checked again after the local save
  // below, which shows that this save sent no record.
  EXPECT_EQ(backend.SavedPlayerDataCount(), 3);
  EXPECT_EQ(backend.HighScoreCount(), 3);
  EXPECT_EQ(SaveText(), kNewRecordJson);

  // The local saves of the game still go to the file, not to the cloud.
  LoadSaveData::SavePlayerData(RecordWithCash(5.0f), false);
  EXPECT_EQ(SaveText(), kx::json::WriteRecord(RecordWithCash(5.0f)));
  EXPECT_EQ(backend.SavedPlayerDataCount(), 3);
}

TEST_F(LoadSaveDataTest, CloudSaveWhileLoggedOutIsTheLocalSave) {
  WriteSave(kNewRecordJson);
  kx::log::Capture capture;
  LoadSaveData::SavePlayerData(RecordWithCash(8.0f), true);
  // Comparing the whole log also catches an extra line of any level. The order shows that the
  // cloud path is tried first and then falls through to the local save.
  EXPECT_EQ(capture.AllTexts(), (std::vector<std::string>{"=== SavePlayerData - savePlayfab",
                                                          "=== SavePlayerData - saveLocalData"}));
  EXPECT_EQ(SaveText(), kx::json::WriteRecord(RecordWithCash(8.0f)));
}

TEST_F(LoadSaveDataTest, LocalSaveWritesNothingWhenTheFileIsGone) {
  // A local save replaces an existing file but does not create one, which is why the other saving
  // tests write a file first.
  LoadSaveData::SavePlayerData(RecordWithCash(8.0f), false);
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(LoadSaveDataTest, RewardNamesBecomeNumbersInOrder) {
  // Names are replaced as plain text without regard to word boundaries, so ROBOTROBOT turns into
  // 11.
  EXPECT_EQ(LoadSaveData::ReplaceRewardNames("ROBOT GOLD_TIME MONEY RUBY ROBOTROBOT"),
            "1 2 3 4 11");
  // The names stand bare in the table, which is not valid JSON. Once they are replaced the text
  // parses: "rewardType":ROBOT becomes "rewardType":1.
  WriteAsset("login.json", R"({"list":[{"day":1,"listReward":[{"rewardNum":2,"rewardType":ROBOT},
      {"rewardNum":1,"rewardType":GOLD_TIME},{"rewardNum":500,"rewardType":MONEY},
      {"rewardNum":5,"rewardType":RUBY}]}]})");
  const std::vector<LoginData> days = LoadSaveData::GetLoginData();
  ASSERT_EQ(days.size(), 1u);
  ASSERT_EQ(days[0].listReward.size(), 4u);
  // The rewards are listed in the order of their numbers, so entry i must have type i + 1; entry
  // 2, MONEY, is 3.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(days[0].listReward[i].rewardType), i + 1);
  EXPECT_EQ(days[0].listReward[2].rewardNum, 500);

  WriteAsset("spin.json", R"({"list":[{"numVal":3,"currency":RUBY,"probabilityFree":12.5,
      "probabilityPremium":7}]})");
  const std::vector<SliceData> slices = LoadSaveData::GetSpinData();
  ASSERT_EQ(slices.size(), 1u);
  EXPECT_EQ(slices[0].currency, RewardType::RUBY);
  EXPECT_FLOAT_EQ(slices[0].probabilityFree, 12.5f);
}

TEST_F(LoadSaveDataTest, MissingOrMalformedTableIsAnEmptyListWithAnError) {
  {
    kx::log::Capture capture;
    EXPECT_TRUE(LoadSaveData::GetSpinData().empty());
    EXPECT_TRUE(capture.HasPiece("spin.json is missing"));
  }
  // One bad reward costs the whole table: the result is an empty list, not a list without that
  // entry.
  WriteAsset("login.json", R"({"list":[{"day":1,"listReward":[{"rewardType":"ROBOT"}]}]})");
  kx::log::Capture capture;
  EXPECT_TRUE(LoadSaveData::GetLoginData().empty());  // a quoted name stays a string
  EXPECT_TRUE(capture.HasPiece("login.json does not parse"));
}

}  // namespace
}  // namespace Kestrix
