// A save the game cannot read for a reason other than its content is never written over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/load_save_data.h"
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

// Points the data folder at a scratch folder, where each test plants its own PlayerData.txt.
// Whether local saves are blocked is state that LoadSaveData keeps between calls, so it has to be
// reset after each test.
class UnreadableSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = kx::storage::DataFolder();
    kx::storage::SetDataFolder(folder_.Path());
    // Logged out, so that a save asked for with true also ends up as a local save.
    PlayfabService::PlayfabServiceManager::Run().IsLoggedIn = false;
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may leave the save with no permissions at all. The error_code form reports a failure
    // instead of throwing, so the folder is still put back below.
    fs::permissions(SaveFile(), fs::perms::owner_all, ignored);
    // This comes before the load: loading from the scratch folder would meet the unreadable save
    // again and leave saving blocked.
    kx::storage::SetDataFolder(previous_);
    LoadSaveData::LoadPlayerData();  // the next test starts with saves allowed
  }
  fs::path SaveFile() const { return folder_.Path() / "PlayerData.txt"; }

  // Loads, plays on and saves as the game would, then checks nothing was written.
  void ExpectLeftAlone(const std::function<bool()>& untouched) {
    // Started before the load, so the error the load logs is captured too.
    kx::log::Capture capture;
    PlayerData p = LoadSaveData::LoadPlayerData();
    EXPECT_TRUE(LoadSaveData::LocalSaveBlocked());
    EXPECT_FALSE(LoadSaveData::LocalSaveBlockReason().empty());
    EXPECT_TRUE(p.listOwn.empty()) << "a new game in memory";
    const auto errors = capture.Texts(kx::log::Level::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("this game is not saved over it"), std::string::npos)
        << errors.back();

    p.totalMoney = 10.0f;
    // Three routes to a local save. All must be refused, and together they may add one error line:
    // 1 error after the load makes 2 at the end.
    LoadSaveData::SavePlayerData(p, false);
    LoadSaveData::SaveLocalInBackground(p);
    LoadSaveData::SavePlayerData(p, true);  // logged out: the local save
    // A background write still running could land after the check and go unnoticed.
    LoadSaveData::WaitForSaves();
    EXPECT_TRUE(untouched());
    // Said once, not at every periodic save.
    EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), errors.size() + 1);
    EXPECT_TRUE(capture.HasPiece("=== SavePlayerData - not saved: "));
  }

  kx::engine::Engine engine_;
  kx::test::ScratchFolder folder_{"unreadable_save"};
  fs::path previous_;
};

TEST_F(UnreadableSaveTest, AFolderWhereTheSaveShouldBeIsNeverReplaced) {
  // A folder cannot be read as a file whoever runs the test, so this case needs no skip for root.
  fs::create_directory(SaveFile());
  std::ofstream(SaveFile() / "inside") << "the player's things";
  ExpectLeftAlone([&] {
    return fs::is_directory(SaveFile()) &&
           kx::storage::ReadWholeFile(SaveFile() / "inside") == "the player's things";
  });
}

TEST_F(UnreadableSaveTest, AFileWithoutReadPermissionIsNeverReplaced) {
  const std::string progress = R"({"totalMoney":123456.0,"listOwn":[{"currency":1,"num":5}]})";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // permissions go.
  std::ofstream(SaveFile()) << progress;
  fs::permissions(SaveFile(), fs::perms::none);
  if (::access(SaveFile().c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads any file (root)";
  ExpectLeftAlone([&] {
    // The check itself has to read the file, so it lifts the ban for one read and then restores
    // it.
    fs::permissions(SaveFile(), fs::perms::owner_read | fs::perms::owner_write);
    const bool same = kx::storage::ReadWholeFile(SaveFile()) == progress;
    fs::permissions(SaveFile(), fs::perms::none);
    return same;
  });
}

TEST_F(UnreadableSaveTest, AFileThatFailsToReadIsNeverReplaced) {
  // Reading this file fails with an I/O error at its first byte.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  fs::create_symlink("/proc/self/mem", SaveFile());
  // is_symlink looks at the link itself, so a regular file renamed over it would be noticed.
  ExpectLeftAlone([&] { return fs::is_symlink(SaveFile()); });
}

TEST_F(UnreadableSaveTest, TheNextLoadOfAReadableFileSavesAgain) {
  fs::create_directory(SaveFile());
  LoadSaveData::LoadPlayerData();
  ASSERT_TRUE(LoadSaveData::LocalSaveBlocked());
  // With nothing at that path the next load finds no save, which is a new game and not a read
  // failure, so the block is lifted.
  fs::remove_all(SaveFile());
  LoadSaveData::LoadPlayerData();
  EXPECT_FALSE(LoadSaveData::LocalSaveBlocked());
  PlayerData p;
  p.totalMoney = 7.0f;
  LoadSaveData::SavePlayerData(p, false);
  EXPECT_EQ(kx::storage::ReadWholeFile(SaveFile()), kx::json::WriteRecord(p));
}

// 3.0e38 + 3.0e38 is 6.0e38, above the float limit of about 3.4e38. Unclamped it would become
// infinity, which JSON has no number for.
TEST(CashTest, CashSaturatesAtTheLargestFloatAndIsNeverSavedAsNull) {
  PlayerData p;
  p.totalMoney = 3.0e38f;
  p.currentMoney = 3.0e38f;
  p.AddMoney(3.0e38f);
  EXPECT_EQ(p.totalMoney, std::numeric_limits<float>::max());
  EXPECT_EQ(p.currentMoney, std::numeric_limits<float>::max());
  // Set directly, past AddMoney's clamp, so the writer has to deal with infinity on its own.
  p.currentMoney = std::numeric_limits<float>::infinity();  // however it got there
  const std::string text = kx::json::WriteRecord(p);
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  const auto back = kx::json::ParseRecord<PlayerData>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->currentMoney, std::numeric_limits<float>::max());
  EXPECT_EQ(PlayerData::SaturatedSum(-3.0e38f, -3.0e38f), std::numeric_limits<float>::lowest());

  // An unclamped addition here would overflow a signed int, which is undefined behaviour in C++.
  p.currentRuby = std::numeric_limits<int>::max();
  p.AddRuby(5);
  EXPECT_EQ(p.currentRuby, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace Kestrix
