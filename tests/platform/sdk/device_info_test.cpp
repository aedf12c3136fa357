/*
 * Checks that an install's identifier is made on first use, kept in a file in the data folder and
 * read back from there. Each test switches to a scratch data folder, so the identifier it sees
 * depends on that folder's file alone.
 */
#include "platform/sdk/device_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace kx::device {
namespace {

using ::testing::MatchesRegex;

// MatchesRegex compares the whole string, so a longer identifier fails as well.
constexpr const char* kIdentifierPattern = "[0-9a-f]{32}";

TEST(DeviceIdentifierTest, IsMadeOnceAndKeptInTheDataFolder) {
  test::ScopedDataFolder data;
  const std::string id = DeviceUniqueIdentifier();
  EXPECT_THAT(id, MatchesRegex(kIdentifierPattern));
  EXPECT_EQ(DeviceUniqueIdentifier(), id);
  EXPECT_EQ(storage::ReadWholeFile(data.Folder() / "device_id"), id + "\n");
}

TEST(DeviceIdentifierTest, AKeptIdentifierIsReadBackAndAnotherInstallGetsItsOwn) {
  test::ScopedDataFolder first;
  // Capital digits are accepted from a kept file and returned unchanged, without the line break.
  std::ofstream(first.Folder() / "device_id") << "0123456789abcdef0123456789ABCDEF\n";
  EXPECT_EQ(DeviceUniqueIdentifier(), "0123456789abcdef0123456789ABCDEF");

  test::ScopedDataFolder second;
  EXPECT_NE(DeviceUniqueIdentifier(), "0123456789abcdef0123456789ABCDEF");
}

TEST(DeviceIdentifierTest, ABrokenFileIsKeptAsideAndReplaced) {
  test::ScopedDataFolder data;
  std::ofstream(data.Folder() / "device_id") << "not an identifier";
  log::Capture log;
  EXPECT_THAT(DeviceUniqueIdentifier(), MatchesRegex(kIdentifierPattern));
  EXPECT_EQ(log.Texts(log::Level::Error).size(), 1u);
  // Two names mean the unreadable file was moved aside before a new one was written.
  EXPECT_EQ(data.Folder().Names().size(), 2u) << "device_id and the kept file";
}

TEST(DeviceInfoTest, DescribesTheMachine) {
  EXPECT_FALSE(DeviceModel().empty());
  EXPECT_FALSE(OperatingSystem().empty());
  EXPECT_EQ(AppVersion(), KESTRIX_VERSION);
}

}  // namespace
}  // namespace kx::device
