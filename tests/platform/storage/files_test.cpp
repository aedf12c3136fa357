/*
 * Exercises the file helpers against a real scratch folder: reading whole files, atomic writing,
 * moving a bad file aside, and sweeping up temporaries. A typical test prepares entries with plain
 * streams, calls one helper, then checks three things: the returned value, the names left in the
 * folder, and what was logged. The fixture supplies a new folder and log capture per test, so the
 * name and log checks see just that test's own effects. The suffix test at the end needs no folder
 * but sets the test clock, which it must clear again.
 */
#include "platform/storage/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/device/clock.h"
#include "platform/log/log.h"
#include "support/scratch_folder.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAre;

// Prepares files without going through the code under test. Binary mode keeps the bytes as given,
// an existing file is truncated, and the stream closes on return, so the content is on file before
// the next call reads it.
void WriteFile(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

class FilesTest : public ::testing::Test {
 protected:
  test::ScratchFolder folder_;
  log::Capture log_;
};

// A missing file is an ordinary outcome and logs nothing, unlike the folder case below, where the
// path exists but cannot be read as a file.
TEST_F(FilesTest, ReadWholeFileOfAMissingFileAnswersNothingQuietly) {
  EXPECT_EQ(ReadWholeFile(folder_ / "absent.txt"), std::nullopt);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FilesTest, ReadWholeFileOfAFolderAnswersNothingWithAnError) {
  EXPECT_EQ(ReadWholeFile(folder_.Path()), std::nullopt);
  EXPECT_TRUE(log_.HasPiece(folder_.Path().string()));
}

TEST_F(FilesTest, AtomicWriteKeepsEveryByteAndCreatesTheFolder) {
  // The explicit length matters: built from the literal alone, the string would stop at the NUL
  // after 10 bytes, and the NUL, "nul" and 0xff would go untested.
  const std::string bytes("line\r\nwith\0nul\xff", 15);
  const fs::path file = folder_ / "deep" / "er" / "PlayerData.txt";
  ASSERT_TRUE(WriteFileAtomically(file, bytes));
  EXPECT_EQ(ReadWholeFile(file), bytes);
}

TEST_F(FilesTest, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / "PlayerData.txt";
  // The first content is 27 bytes and the second 5, so a write that reused the old file without
  // truncating it would leave a visible tail.
  ASSERT_TRUE(WriteFileAtomically(file, "a much longer first content"));
  ASSERT_TRUE(WriteFileAtomically(file, "short"));
  EXPECT_EQ(ReadWholeFile(file), "short");
  EXPECT_THAT(folder_.Names(), UnorderedElementsAre("PlayerData.txt"));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FilesTest, AtomicWriteOfEmptyContentLeavesAnEmptyFile) {
  const fs::path file = folder_ / "empty.txt";
  WriteFile(file, "old");
  ASSERT_TRUE(WriteFileAtomically(file, ""));
  // The result is an optional, so this passes for a present but empty string and fails for
  // nullopt: an empty file is not the same as a missing one.
  EXPECT_EQ(ReadWholeFile(file), "");
}

// A folder in the target's place cannot be replaced by a file: the write fails after the
// temporary file was made, which must then be gone, and the old entry untouched.
TEST_F(FilesTest, FailedWriteLeavesTheOldEntryAndNoTemporaryFile) {
  const fs::path target = folder_ / "PlayerData.txt";
  fs::create_directory(target);
  WriteFile(target / "inside.txt", "old");

  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target, "new", &error));
  EXPECT_NE(error.find(target.string()), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFile(target / "inside.txt"), "old");
  EXPECT_THAT(folder_.Names(), UnorderedElementsAre("PlayerData.txt"));
  EXPECT_TRUE(log_.Lines().empty()) << "the caller logs the reason";
}

TEST_F(FilesTest, FailedWriteInAReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path file = folder_ / "PlayerData.txt";
  WriteFile(file, "old");
  // Read and execute without write: the old file can still be opened and listed, but no entry can
  // be created or renamed in the folder.
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  // The result is held back until the permissions are restored, because the scratch folder needs
  // write access to delete its content at the end.
  const bool written = WriteFileAtomically(file, "new", &error);
  fs::permissions(folder_.Path(), fs::perms::owner_all);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_THAT(folder_.Names(), UnorderedElementsAre("PlayerData.txt"));
}

TEST_F(FilesTest, AtomicWriteFailsWhenTheFolderCannotBeMade) {
  // A regular file takes the name that the target path needs as a folder, so the parent cannot be
  // created.
  WriteFile(folder_ / "blocker", "a file where a folder should be");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder_ / "blocker" / "file.txt", "x", &error));
  EXPECT_NE(error.find("blocker"), std::string::npos) << error;
}

TEST_F(FilesTest, KeepAsideNeverOverwritesAnEarlierFile) {
  const fs::path file = folder_ / "settings.json";
  WriteFile(file, "first");
  // Each call moves the file away, so settings.json has to be written anew before the next one.
  // The same suffix is passed three times, which forces the numbering: no number, then -1, then
  // -2.
  const auto first = KeepAside(file, ".bad-X");
  WriteFile(file, "second");
  const auto second = KeepAside(file, ".bad-X");
  WriteFile(file, "third");
  const auto third = KeepAside(file, ".bad-X");

  // Stops here if a move failed, since the optionals are dereferenced below.
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(*first, folder_ / "settings.json.bad-X");
  EXPECT_EQ(*second, folder_ / "settings.json.bad-X-1");
  EXPECT_EQ(*third, folder_ / "settings.json.bad-X-2");
  EXPECT_EQ(ReadWholeFile(*first), "first");
  EXPECT_EQ(ReadWholeFile(*second), "second");
  EXPECT_EQ(ReadWholeFile(*third), "third");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FilesTest, KeepAsideOfAMissingFileAnswersNothingWithAnError) {
  EXPECT_EQ(KeepAside(folder_ / "absent.txt", ".bad-X"), std::nullopt);
  ASSERT_EQ(log_.Texts(log::Level::Error).size(), 1u);
  EXPECT_TRUE(log_.HasPiece("absent.txt"));
}

// What stands in the target's place and is not a regular file is never renamed over: the
// write fails, the thing stays as it was, and no temporary is left.
TEST_F(FilesTest, AtomicWriteRefusesToReplaceWhatIsNotARegularFile) {
  WriteFile(folder_ / "elsewhere.txt", "kept");
  // The lambdas capture nothing, so they convert to plain function pointers. A failed ASSERT
  // inside one leaves just that lambda, not the test.
  const struct {
    const char* name;
    void (*make)(const fs::path& at, const fs::path& folder);
  } cases[] = {
      {"symlink", [](const fs::path& at,
                     const fs::path& folder) { fs::create_symlink(folder / "elsewhere.txt", at); }},
      {"fifo",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"dangling", [](const fs::path& at,
                      const fs::path& folder) { fs::create_symlink(folder / "nothing-here", at); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = folder_ / (std::string("report-") + c.name + ".json");
    c.make(target, folder_.Path());
    // symlink_status looks at the link itself. A status call that follows links would report the
    // dangling link as not found and the other one as a regular file.
    const fs::file_type before = fs::symlink_status(target).type();
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target, "{}", &error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status(target).type(), before);
  }
  // The link's destination must be untouched too: a write that followed the link would have put
  // "{}" here.
  EXPECT_EQ(ReadWholeFile(folder_ / "elsewhere.txt"), "kept");
  for (const std::string& name : folder_.Names())
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// A process that is gone: a child that exited and was reaped.
pid_t GonePid() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream buffers inherited from the test process, which would
  // otherwise run or be flushed a second time.
  if (child == 0) ::_exit(0);
  // The wait is needed because an exited child keeps its process id as a zombie until it is
  // collected, and would still look present.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(FilesTest, TheStartUpSweepRemovesTemporariesOfGoneWritersOnly) {
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getpid());
  for (const std::string& name :
       {"notifications.jsonl.tmp-" + gone + "-0", "device_id.tmp-" + gone + "-12",
        "settings.json.tmp-" + alive + "-3", std::string("notes.tmp-backup"),
        std::string("PlayerData.txt")})
    WriteFile(folder_ / name, "x");
  // The two names with the gone id are removed. The one with this process's id stays, and so does
  // notes.tmp-backup, which has no process id and number after ".tmp-".
  EXPECT_EQ(RemoveLeftoverTemporariesIn(folder_.Path()), 2);
  EXPECT_THAT(folder_.Names(), UnorderedElementsAre("settings.json.tmp-" + alive + "-3",
                                                    "notes.tmp-backup", "PlayerData.txt"));
}

TEST(BadFileSuffixTest, NamesTheUtcSecond) {
  using namespace std::chrono;
  // The expected text shows two rules: 57.9 s is cut to 57, not rounded to 58, and the 5 * 3600
  // passed beside the time does not shift the hour from 20.
  device::SetTestClock(sys_days{2026y / December / 22} + 20h + 34min + 57s + 900ms, 5 * 3600);
  EXPECT_EQ(BadFileSuffix(), ".bad-20261222T203457Z");
  device::ClearTestClock();
}

}  // namespace
}  // namespace kx::storage
