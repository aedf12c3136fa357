#include "platform/storage/background_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <thread>

#include "platform/log/log.h"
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
  // A regular file takes the place of the parent folder, so no write below it can succeed.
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
    // The inner scope ends the writer before the file is read; there is no Wait or Drain here.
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
  EXPECT_TRUE(store.FlushAndWait());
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

namespace kx::storage {
namespace {

// Two files written as one step, as the record and the settings are.
class WriterGroupTest : public ::testing::Test {
 protected:
  fs::path Record() const { return folder_ / "PlayerData.txt"; }
  fs::path Settings() const { return folder_ / "settings.json"; }
  fs::path Journal() const { return folder_ / std::string(kJournalName); }
  std::vector<FileContent> Both(std::string record, std::string settings) const {
    return {{Record(), std::move(record), std::nullopt},
            {Settings(), std::move(settings), std::nullopt}};
  }
  // The settings cannot be replaced: a symlink stands in their place.
  void BlockSettings() {
    std::ofstream(folder_ / "elsewhere.json") << "old settings";
    fs::create_symlink(folder_ / "elsewhere.json", Settings());
  }

  kx::test::ScratchFolder folder_{"writer_group"};
  log::Capture log_;
};

TEST_F(WriterGroupTest, AGroupWritesEveryFileAndLeavesNoJournal) {
  BackgroundWriter writer;
  const auto ticket = writer.SubmitTogether(Journal(), Both("record 1", "settings 1"));
  EXPECT_TRUE(writer.Wait(Record(), ticket));
  EXPECT_TRUE(writer.Wait(Settings(), ticket));
  writer.Drain();
  EXPECT_EQ(ReadWholeFile(Record()), "record 1");
  EXPECT_EQ(ReadWholeFile(Settings()), "settings 1");
  EXPECT_FALSE(fs::exists(Journal()));
}

// The state a stop between the writes leaves: the journal, one file new, the other old.
TEST_F(WriterGroupTest, SettleFinishesTheStepAStopInterrupted) {
  std::ofstream(Record()) << "record 2";
  std::ofstream(Settings()) << "settings 1";
  std::vector<FileContent> both = Both("record 2", "settings 2");
  const auto played = std::chrono::system_clock::time_point(std::chrono::seconds(1'799'139'600));
  both[0].modified = played;  // the save file's time says when the player last played
  std::ofstream(Journal()) << JournalText(both);
  BackgroundWriter writer;
  EXPECT_TRUE(writer.Settle(Journal()).empty());
  EXPECT_EQ(ReadWholeFile(Record()), "record 2");
  EXPECT_EQ(ModificationTime(Record()), played);
  EXPECT_EQ(ReadWholeFile(Settings()), "settings 2");
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_TRUE(writer.Settle(Journal()).empty()) << "nothing to settle twice";
}

TEST_F(WriterGroupTest, AJournalThatCannotBeReadIsKeptAsideAndNamesNoFileOutsideItsFolder) {
  for (const std::string& text :
       {std::string("{torn"),
        std::string(R"({"version":1,"files":[{"name":"../x","contents":"a"}]})")}) {
    SCOPED_TRACE(text);
    std::ofstream(Journal()) << text;
    BackgroundWriter writer;
    EXPECT_TRUE(writer.Settle(Journal()).empty());
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_FALSE(fs::exists(folder_.Path().parent_path() / "x"));
  }
  EXPECT_EQ(log_.Texts(log::Level::Error).size(), 2u);
}

// A file of the group that cannot be replaced keeps the journal open, and the journal stays
// the newest word on both files: later writes go through it, the next start reads from it.
TEST_F(WriterGroupTest, WhileAFileCannotBeReplacedTheJournalKeepsTheNewestOfBoth) {
  BlockSettings();
  {
    BackgroundWriter writer;
    writer.SubmitTogether(Journal(), Both("record 1", "settings 1"));
    writer.Submit(Record(), "record 2");  // a later save of the record alone
    writer.Drain();
    EXPECT_EQ(ReadWholeFile(Record()), "record 2");
  }
  ASSERT_TRUE(fs::exists(Journal()));
  EXPECT_EQ(ReadWholeFile(folder_ / "elsewhere.json"), "old settings");

  BackgroundWriter next;  // the next start
  const std::vector<FileContent> unwritten = next.Settle(Journal());
  ASSERT_EQ(unwritten.size(), 1u);
  EXPECT_EQ(unwritten[0].file, Settings());
  EXPECT_EQ(unwritten[0].contents, "settings 1");
  EXPECT_EQ(ReadWholeFile(Record()), "record 2") << "the journal never brings back an older record";

  // Once the settings can be written again, the next write closes the journal.
  fs::remove(Settings());
  next.Submit(Record(), "record 3");
  next.Drain();
  EXPECT_EQ(ReadWholeFile(Settings()), "settings 1");
  EXPECT_EQ(ReadWholeFile(Record()), "record 3");
  EXPECT_FALSE(fs::exists(Journal()));
}

TEST_F(WriterGroupTest, AWriteAskedForAfterAGroupNeverOvertakesIt) {
  BackgroundWriter writer;
  // The worker is busy with a big file while the rest is asked for, so "record 1" still waits.
  writer.Submit(folder_ / "big.bin", std::string(64u << 20, 'x'));
  writer.Submit(Record(), "record 1");
  writer.SubmitTogether(Journal(), Both("record 2", "settings 2"));
  writer.Submit(Record(), "record 3");  // must not fold into "record 1", ahead of the group
  EXPECT_EQ(writer.PendingContents(Record()).value_or("written"), "record 3");
  writer.Drain();
  EXPECT_EQ(ReadWholeFile(Record()), "record 3");
  EXPECT_EQ(ReadWholeFile(Settings()), "settings 2");
}

}  // namespace
}  // namespace kx::storage
