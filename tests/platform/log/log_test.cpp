/*
 * Writes lines through the log and reads back what reached the disk, to check how repeated lines
 * are cut short and how full files are rotated. The fixture opens a log in a scratch folder with
 * the console echo off, and turns the echo on again afterwards. Text flushes before it reads, so
 * buffered lines are counted too.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/files.h"
#include "support/scratch_folder.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;

// Writes to a log file of its own, without the console echo; closes it at the end.
class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest() {
    SetEcho(false);
    EXPECT_TRUE(OpenFile(File()));
  }
  ~LogFileTest() override {
    CloseFile();
    SetEcho(true);
  }
  fs::path File() const { return folder_ / "kestrix.log"; }
  std::string Text() {
    Flush();
    return storage::ReadWholeFile(File()).value_or("");
  }
  static int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

  // Built before the constructor's body opens the log in it, and destroyed after the destructor's
  // body has closed the file.
  test::ScratchFolder folder_{"log_file"};
};

TEST_F(LogFileTest, ARunOfLinesOfOneShapeIsCutShortAndCounted) {
  Capture capture;
  const int lines = 100'000;
  for (int i = 0; i < lines; ++i) Error("listOwn[" + std::to_string(i) + "] is broken");
  // A line of another shape ends the run and has to be written itself.
  Info("the load goes on");
  const std::string text = Text();
  EXPECT_EQ(Count(text, "] is broken"), kMaxRepeats);
  EXPECT_EQ(Count(text, "... " + std::to_string(lines - kMaxRepeats) +
                            " more lines like the one above left out"),
            1);
  EXPECT_EQ(Count(text, "the load goes on"), 1);
  EXPECT_EQ(capture.Lines().size(), static_cast<std::size_t>(lines) + 1) << "captures see all";
}

TEST_F(LogFileTest, LinesThatTakeTurnsAreNotRepeats) {
  for (int i = 0; i < 3 * kMaxRepeats; ++i) {
    // Neighbouring lines never share a shape, so no run builds up however many are written.
    Info("=== SaveRecord - saving at " + std::to_string(i * 10) + ".00 s of play");
    Info("=== SavePlayerData - saveLocalData");
  }
  const std::string text = Text();
  EXPECT_EQ(Count(text, "saving at"), 3 * kMaxRepeats);
  EXPECT_EQ(Count(text, "left out"), 0);
}

TEST_F(LogFileTest, TheFileRotatesBySizeKeepingTwoOldOnes) {
  // Lines of many shapes (letters, not numbers), so none is left out as a repeat.
  const std::string filler(1000, '.');
  std::string name = "a";
  // Enough text for two files more than kKeptFiles, so the oldest has to be dropped.
  for (std::size_t written = 0; written < (kKeptFiles + 2) * kMaxFileBytes;
       written += filler.size() + name.size()) {
    Info(name + filler);
    // Counts with the first letter turning fastest: z becomes aa, then ba, and za becomes ab.
    for (std::size_t k = 0;; ++k) {  // the next name: a, b, ..., z, aa, ab, ...
      if (k == name.size()) {
        name.push_back('a');
        break;
      }
      if (name[k] != 'z') {
        ++name[k];
        break;
      }
      name[k] = 'a';
    }
  }
  // File sizes are read next, so buffered bytes have to be on disk.
  Flush();
  for (const char* kept : {"kestrix.log", "kestrix.1.log", "kestrix.2.log"}) {
    SCOPED_TRACE(kept);
    ASSERT_TRUE(fs::exists(folder_ / kept));
    EXPECT_LE(fs::file_size(folder_ / kept), kMaxFileBytes);
  }
  EXPECT_FALSE(fs::exists(folder_ / "kestrix.3.log"));
}

}  // namespace
}  // namespace kx::log
