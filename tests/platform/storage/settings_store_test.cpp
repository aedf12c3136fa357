/*
 * Checks the typed key-value store behind the settings file: what a get answers, what a flush
 * writes, and what happens to a file that cannot be used. Values live in memory until FlushAndWait
 * writes them, so the tests prove persistence by opening a second store on the same path. Opening
 * an unusable file moves it aside with one error and starts empty. The last test covers the store
 * shared by the whole run, which follows the data folder when ReopenSettings is called.
 */
#include "platform/storage/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/device/clock.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

class SettingsStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder_ / "settings.json"; }
  // Puts exact bytes in place, bypassing the store, so that broken files can be prepared. The
  // temporary stream closes at the end of the statement, before a store opens the file.
  void WriteRaw(std::string_view text) const { std::ofstream(File(), std::ios::binary) << text; }

  test::ScratchFolder folder_;
  log::Capture log_;
};

// The first store is gone before the second opens, so the values checked below can have come from
// the file alone.
TEST_F(SettingsStoreTest, ValuesSurviveAFlushAndKeepTheirTypes) {
  {
    SettingsStore store(File());
    store.SetInt("BGM", 1);
    store.SetInt("negative", std::numeric_limits<int>::min());
    store.SetFloat("whole", 3.0f);  // must come back a float, not an int
    store.SetFloat("tenth", 0.1f);
    store.SetFloat("tiny", -2.5e-7f);
    store.SetString("Daily", "46378.5");
    // Covers characters that JSON must escape, the quotes and the newline, together with a
    // three-byte UTF-8 character.
    store.SetString("quoted", "say \"hi\"\n\xe2\x82\xac");
    ASSERT_TRUE(store.FlushAndWait());
  }
  const SettingsStore store(File());
  EXPECT_EQ(store.GetInt("BGM"), 1);
  EXPECT_EQ(store.GetInt("negative"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetFloat("whole", -1.0f), 3.0f);
  // Asking for an int where a float was saved gives the fallback, which proves that 3.0 was not
  // read back as the integer 3.
  EXPECT_EQ(store.GetInt("whole", -1), -1);
  EXPECT_EQ(store.GetFloat("tenth"), 0.1f);
  EXPECT_EQ(store.GetFloat("tiny"), -2.5e-7f);
  EXPECT_EQ(store.GetString("Daily"), "46378.5");
  EXPECT_EQ(store.GetString("quoted"), "say \"hi\"\n\xe2\x82\xac");
  EXPECT_TRUE(log_.Lines().empty());
}

// The type of a value is carried by its JSON form: a float holding 2 must be written as 2.0, or it
// would be read back as an int.
TEST_F(SettingsStoreTest, TheFileCarriesItsVersionAndTypedValues) {
  SettingsStore store(File());
  store.SetInt("i", 2);
  store.SetFloat("f", 2.0f);
  store.SetString("s", "2");
  ASSERT_TRUE(store.FlushAndWait());

  const auto document = nlohmann::json::parse(*ReadWholeFile(File()));
  EXPECT_EQ(document.at("version"), 1);
  const auto& values = document.at("values");
  EXPECT_TRUE(values.at("i").is_number_integer());
  EXPECT_TRUE(values.at("f").is_number_float());
  EXPECT_TRUE(values.at("s").is_string());
}

TEST_F(SettingsStoreTest, AGetOfTheWrongTypeOrAMissingKeyAnswersTheFallback) {
  SettingsStore store;
  store.SetInt("int", 7);
  store.SetFloat("float", 0.5f);
  store.SetString("string", "text");

  EXPECT_EQ(store.GetInt("string", 42), 42);
  EXPECT_EQ(store.GetInt("float", 42), 42);
  EXPECT_EQ(store.GetInt("missing", 42), 42);
  // No conversion takes place even where it would lose nothing: the stored int 7 is not offered as
  // 7.0.
  EXPECT_EQ(store.GetFloat("int", 4.5f), 4.5f);
  EXPECT_EQ(store.GetFloat("string", 4.5f), 4.5f);
  EXPECT_EQ(store.GetString("int", "fb"), "fb");
  EXPECT_EQ(store.GetString("float", "fb"), "fb");
  EXPECT_EQ(store.GetString("missing"), "");
}

// A key holds one value of one type. Setting the int drops the text, so a string get falls back
// instead of finding the older value.
TEST_F(SettingsStoreTest, ASetReplacesTheValueAndItsType) {
  SettingsStore store;
  store.SetString("k", "text");
  store.SetInt("k", 3);
  EXPECT_EQ(store.GetInt("k"), 3);
  EXPECT_EQ(store.GetString("k", "gone"), "gone");
}

TEST_F(SettingsStoreTest, DeletionsReachTheFileOnFlush) {
  {
    SettingsStore store(File());
    store.SetInt("keep", 1);
    store.SetInt("drop", 2);
    ASSERT_TRUE(store.FlushAndWait());
    store.DeleteKey("drop");
    // Deleting a key that does not exist is harmless, and the flush after it still succeeds.
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("drop"));
    EXPECT_TRUE(store.HasKey("keep"));
    ASSERT_TRUE(store.FlushAndWait());
  }
  SettingsStore store(File());
  EXPECT_TRUE(store.HasKey("keep"));
  EXPECT_FALSE(store.HasKey("drop"));
  store.DeleteAll();
  ASSERT_TRUE(store.FlushAndWait());
  EXPECT_FALSE(SettingsStore(File()).HasKey("keep"));
}

TEST_F(SettingsStoreTest, ValuesReachTheDiskOnlyOnFlush) {
  // The temporary store is destroyed at the end of this statement without a flush, so its value is
  // lost and no file appears.
  SettingsStore(File()).SetInt("unsaved", 1);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_FALSE(SettingsStore(File()).HasKey("unsaved"));
}

// JSON has no form for infinity or NaN. Each refused set logs one error, hence two, and leaves the
// key as it was: "volume" keeps 0.5 and "nan" is not created.
TEST_F(SettingsStoreTest, ANonFiniteFloatIsRefusedAndTheFileStaysReadable) {
  SettingsStore store(File());
  store.SetFloat("volume", 0.5f);
  store.SetFloat("volume", std::numeric_limits<float>::infinity());
  store.SetFloat("nan", std::nanf(""));
  EXPECT_EQ(log_.Texts(log::Level::Error).size(), 2u);
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_FALSE(store.HasKey("nan"));
  ASSERT_TRUE(store.FlushAndWait());
  // Drops the two expected errors, so the last check speaks for the reopening alone.
  log_.Clear();
  EXPECT_EQ(SettingsStore(File()).GetFloat("volume"), 0.5f);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SettingsStoreTest, AFailedFlushAnswersFalseWithOneErrorLine) {
  std::ofstream(folder_ / "blocker") << "a file where the folder should be";
  SettingsStore store(folder_ / "blocker" / "settings.json");
  store.SetInt("k", 1);
  EXPECT_FALSE(store.FlushAndWait());
  ASSERT_EQ(log_.Texts(log::Level::Error).size(), 1u);
  EXPECT_TRUE(log_.HasPiece("blocker"));
  EXPECT_EQ(store.GetInt("k"), 1) << "the values stay in memory for a later flush";
}

// A store built without a path works in memory; having nowhere to write counts as success, not as
// a failed flush.
TEST_F(SettingsStoreTest, AStoreNeverOpenedFlushesNowhere) {
  SettingsStore store;
  store.SetInt("k", 1);
  EXPECT_TRUE(store.FlushAndWait());
  EXPECT_TRUE(store.File().empty());
}

class UnusableSettingsFileTest : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<std::string> {};

// Each case goes through the same steps: the bytes are written raw, opening the store renames the
// file, and the kept copy must match byte for byte. The one error line must name the original
// path.
TEST_P(UnusableSettingsFileTest, IsKeptAsideAndTheStoreStartsEmpty) {
  const std::string& bytes = GetParam();
  WriteRaw(bytes);

  SettingsStore store(File());

  EXPECT_FALSE(store.HasKey("BGM"));
  EXPECT_EQ(store.GetInt("BGM", -1), -1);
  EXPECT_FALSE(fs::exists(File()));
  const std::set<std::string> names = folder_.Names();
  // Ends the test unless exactly one entry is left, since the checks below dereference the first
  // name.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_THAT(*names.begin(), StartsWith("settings.json.bad-"));
  EXPECT_EQ(ReadWholeFile(folder_ / *names.begin()), bytes);
  const auto errors = log_.Texts(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];

  // The store goes on working, and a flush leaves the kept file alone.
  store.SetInt("BGM", 0);
  ASSERT_TRUE(store.FlushAndWait());
  EXPECT_EQ(ReadWholeFile(folder_ / *names.begin()), bytes);
  EXPECT_EQ(SettingsStore(File()).GetInt("BGM", -1), 0);
}

// In order: an empty file, cut-off JSON, a root that is not an object, no version, another
// version, values that are not an object, then single values of null, true, 4294967296 (2^32, too
// large for a 32-bit int) and 1e300 (beyond the float maximum of about 3.4e38). One bad value is
// enough to set the whole file aside.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableSettingsFileTest,
    ::testing::Values(std::string(), std::string("{\"version\":1,\"values\":{\"BGM\":1"),
                      std::string("[1,2]"), std::string("{\"values\":{\"BGM\":1}}"),
                      std::string("{\"version\":2,\"values\":{\"BGM\":1}}"),
                      std::string("{\"version\":1,\"values\":[]}"),
                      std::string("{\"version\":1,\"values\":{\"BGM\":null}}"),
                      std::string("{\"version\":1,\"values\":{\"BGM\":true}}"),
                      std::string("{\"version\":1,\"values\":{\"BGM\":4294967296}}"),
                      std::string("{\"version\":1,\"values\":{\"BGM\":1e300}}")));

TEST_F(SettingsStoreTest, TwoBrokenFilesInOneSecondAreBothKept) {
  // 20000 days after the epoch is 2024-10-04 at midnight UTC. With the clock set there, both files
  // get the same time in their suffix, so the second name needs the "-1".
  device::SetTestClock(device::SystemTime{} + std::chrono::hours(24 * 20000));
  WriteRaw("broken one");
  SettingsStore first(File());
  // Opening the first store has already moved settings.json away, so this creates a new file
  // instead of replacing the first broken one.
  WriteRaw("broken two");
  SettingsStore second(File());
  device::ClearTestClock();
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"settings.json.bad-20241004T000000Z",
                                                    "settings.json.bad-20241004T000000Z-1"}));
}

// Goes from one data folder to a second and back, calling ReopenSettings after each change. SFX
// was flushed in the first folder, so it must be missing in the second and found again on return.
TEST(RunSettingsTest, FollowTheDataFolderWhenReopened) {
  {
    test::ScopedDataFolder data;
    ReopenSettings();
    EXPECT_EQ(Settings().File(), data.Folder() / "settings.json");
    Settings().SetInt("SFX", 0);
    ASSERT_TRUE(Settings().FlushAndWait());

    test::ScratchFolder other;
    SetDataFolder(other.Path());
    ReopenSettings();
    EXPECT_EQ(Settings().File(), other / "settings.json");
    EXPECT_FALSE(Settings().HasKey("SFX"));
    // Deliberately left without a flush; the reopening below has to drop it, not write it to the
    // folder being left.
    Settings().SetInt("unflushed", 1);

    SetDataFolder(data.Folder().Path());
    ReopenSettings();
    // The fallback of -1 tells the saved 0 apart from a missing key.
    EXPECT_EQ(Settings().GetInt("SFX", -1), 0);
    EXPECT_FALSE(fs::exists(other / "settings.json")) << "reopening must not flush";
  }
  ReopenSettings();  // off the scratch folder, which is gone now
}

}  // namespace
}  // namespace kx::storage
