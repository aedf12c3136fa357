/*
 * Checks how the data folder is chosen from the environment, how it is changed for the run, and
 * how text resources are read from the assets folder. The environment and both folder settings are
 * shared by the whole process, so each test that changes one saves the old value first and puts it
 * back afterwards.
 */
#include "platform/storage/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "platform/log/log.h"
#include "support/scratch_folder.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable while it lives.
class ScopedEnvironment {
 public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // stop being valid once setenv or unsetenv runs. A null value unsets the variable, while "" sets
  // it to empty; the cases below need both.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (previous_)
      ::setenv(name_, previous_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Held as a pointer, not copied, so the name must outlive this object; the string literals used
  // here do.
  const char* name_;
  // Empty when the variable was not set before, so the destructor can tell "unset it again" from
  // "restore an empty value".
  std::optional<std::string> previous_;
};

struct DataFolderCase {
  const char* xdg;  // nullptr: unset
  const char* home;
  const char* expected;
};

class DefaultDataFolderTest : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(DefaultDataFolderTest, FollowsTheEnvironment) {
  const DataFolderCase& c = GetParam();
  ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
  ScopedEnvironment home("HOME", c.home);
  EXPECT_EQ(DefaultDataFolder(), fs::path(c.expected));
}

// Null, empty and relative XDG values lead to the same fallback under HOME; an absolute one wins
// over HOME and gets "kestrix" appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDataFolderTest,
    ::testing::Values(DataFolderCase{"/xdg/data", "/home/p", "/xdg/data/kestrix"},
                      DataFolderCase{nullptr, "/home/p", "/home/p/.local/share/kestrix"},
                      DataFolderCase{"", "/home/p", "/home/p/.local/share/kestrix"},
                      // A relative XDG path would move with the working directory: ignored.
                      DataFolderCase{"relative/data", "/home/p", "/home/p/.local/share/kestrix"}));

TEST(DataFolderTest, SetDataFolderCreatesTheFolderAndIsAnswered) {
  test::ScratchFolder scratch;
  const std::filesystem::path previous = DataFolder();
  const fs::path folder = scratch / "a" / "b";
  SetDataFolder(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(DataFolder(), folder);
  // SetDataFolder creates the folder it is given, so a previous folder that does not exist is not
  // put back.
  if (fs::is_directory(previous)) SetDataFolder(previous);
}

class TextResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(assets_);
    std::ofstream(assets_ / "login.json") << R"({"list":[]})";
    std::ofstream(assets_ / "notes.txt") << "plain";
    fs::create_directory(assets_ / "tables");
    std::ofstream(assets_ / "tables" / "spin.json") << "spin";
    // What an escaping name would reach, were it not rejected.
    std::ofstream(scratch_ / "secret.json") << "outside";
    previous_ = AssetsFolder();
    SetAssetsFolder(assets_);
  }
  void TearDown() override { SetAssetsFolder(previous_); }

  test::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  fs::path assets_ = scratch_ / "assets";
  fs::path previous_;
  log::Capture log_;
};

TEST_F(TextResourceTest, ANameWithoutExtensionReadsItsJsonFile) {
  EXPECT_EQ(ReadTextResource("login"), R"({"list":[]})");
  EXPECT_EQ(ReadTextResource("tables/spin"), "spin");
}

TEST_F(TextResourceTest, ANameWithAnExtensionIsTakenAsItIs) {
  EXPECT_EQ(ReadTextResource("notes.txt"), "plain");
  EXPECT_EQ(ReadTextResource("login.json"), R"({"list":[]})");
}

TEST_F(TextResourceTest, AMissingResourceAnswersNothing) {
  EXPECT_EQ(ReadTextResource("ads_config"), std::nullopt);
  EXPECT_TRUE(log_.Texts(log::Level::Error).empty());
}

// With ".json" added, "../secret" and "tables/../../secret" would both reach the file outside
// assets. The absolute path and the empty name are refused as well.
TEST_F(TextResourceTest, NamesThatLeaveTheAssetsFolderAreRejected) {
  const std::string absolute = (scratch_ / "secret.json").string();
  for (const std::string& name : {std::string("../secret"), std::string("../secret.json"),
                                  std::string("tables/../../secret"), absolute, std::string()}) {
    // Cleared per name, so the count of one below proves that each rejection logs its own single
    // error.
    log_.Clear();
    EXPECT_EQ(ReadTextResource(name), std::nullopt) << name;
    EXPECT_EQ(log_.Texts(log::Level::Error).size(), 1u) << name;
  }
}

}  // namespace
}  // namespace kx::storage
