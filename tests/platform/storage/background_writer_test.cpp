#include "platform/storage/background_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <thread>

#include "platform/storage/files.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;

TEST(BackgroundWriterTest, TheLastSubmissionWinsAndWaitSeesItOnDisk) {
  kx::test::ScratchFolder folder("writer");
  const fs::path file = folder.Path() / "record.txt";
  BackgroundWriter writer;
  BackgroundWriter::Ticket last = 0;
  for (int i = 0; i < 500; ++i) last = writer.Submit(file, "content " + std::to_string(i));
  EXPECT_TRUE(writer.Wait(file, last));
  EXPECT_EQ(ReadWholeFile(file), "content 499");
  EXPECT_LE(writer.WritesDone(), 500u) << "older contents still pending are skipped";
  // Waiting for an older ticket is answered by the newer write.
  EXPECT_TRUE(writer.Wait(file, 1));
}

// A record saved, then a settings file saying it holds a payment, then the record again: the
// record must land first, though its newer content replaced the first while it waited. The
// names sort the other way round, so an order by name would show.
TEST(BackgroundWriterTest, AReplacedWriteKeepsItsPlaceBeforeALaterFile) {
  kx::test::ScratchFolder folder("writer");
  const fs::path record = folder.Path() / "z_record.txt";
  const fs::path settings = folder.Path() / "a_settings.json";
  BackgroundWriter writer;
  // A long first write keeps the worker busy while the three below queue up behind it.
  writer.Submit(folder.Path() / "long.bin", std::string(16u << 20, 'x'));
  writer.Submit(record, "paid");
  writer.Submit(settings, "granted");
  writer.Submit(record, "paid, and more");
  writer.Drain();
  EXPECT_EQ(ReadWholeFile(record), "paid, and more");
  EXPECT_EQ(writer.WritesDone(), 3u) << "the record's first content was replaced, not written";
  EXPECT_LE(fs::last_write_time(record), fs::last_write_time(settings))
      << "the record landed after a file asked for later";
}

TEST(BackgroundWriterTest, AFailedWriteIsAnsweredAndLeavesNothingBehind) {
  kx::test::ScratchFolder folder("writer_fail");
  const fs::path blocker = folder.Path() / "not_a_folder";
  ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
  BackgroundWriter writer;
  const fs::path file = blocker / "record.txt";
  EXPECT_FALSE(writer.Wait(file, writer.Submit(file, "lost")));
  writer.Drain();
}

TEST(BackgroundWriterTest, TheDestructorWritesWhatIsPending) {
  kx::test::ScratchFolder folder("writer_end");
  const fs::path file = folder.Path() / "record.txt";
  {
    BackgroundWriter writer;
    writer.Submit(file, "first");
    writer.Submit(file, "second");
  }
  EXPECT_EQ(ReadWholeFile(file), "second");
}

TEST(SettingsChangesTest, ChangesAreTrackedUntilFlushedAndFloatsPastTheRangeAreRefused) {
  kx::test::ScratchFolder folder("settings_changes");
  SettingsStore store(folder.Path() / "settings.json");
  EXPECT_FALSE(store.HasUnflushedChanges());
  store.SetInt("BGM", 1);
  EXPECT_TRUE(store.HasUnflushedChanges());
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.HasUnflushedChanges());
  store.DeleteKey("BGM");
  EXPECT_TRUE(store.HasUnflushedChanges());

  std::string problem;
  EXPECT_FALSE(store.ReadText(R"({"version":1,"values":{"volume":1e39}})", &problem));
  EXPECT_EQ(problem, "value of \"volume\" is out of range");
  ASSERT_TRUE(store.ReadText(R"({"version":1,"values":{"volume":3.4028235e+38,"Daily":"46378"}})"));
  SettingsStore again;
  ASSERT_TRUE(again.ReadText(store.Text()));
  EXPECT_EQ(again.Text(), store.Text());
  EXPECT_EQ(again.GetFloat("volume"), FLT_MAX);
}

}  // namespace
}  // namespace kx::storage
