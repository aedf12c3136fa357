/*
 * Checks the notification center through its record, notifications.jsonl in the data folder, with
 * one JSON object a line. The fixture puts that folder in a scratch place and stops the clock, so
 * fire times can be compared exactly and reminders fall due only when a test moves the time. Since
 * the record is on disk, a second center in the same test stands for the next run of the game and
 * finds what the first one scheduled. Writes happen in the background and must be drained before a
 * test reads the file itself. The last tests cover text conversions alone.
 */
#include "platform/sdk/notifications.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/sdk/desktop_reminders.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace kx::sdk {
namespace {

using namespace std::chrono_literals;

// A scratch data folder, a fresh notification center and a fixed clock (local = UTC + 2 h).
class NotificationsTest : public testing::Test {
 protected:
  // The members, scoped_ among them, are built before this body runs, so the center is created
  // while the old data folder is still set and first used after the switch.
  NotificationsTest() : previousFolder_(storage::DataFolder()) {
    storage::SetDataFolder(folder_.Path());
    // 20000 days after the epoch is 2024-10-04 at midnight UTC; the offset of 7200 seconds makes
    // it 02:00 local time.
    device::SetTestClock(device::SystemTime{} + 20000 * 24h, 2 * 3600);
  }
  // Runs before the members are destroyed, so the data folder points back to its old place before
  // the scratch folder goes.
  ~NotificationsTest() override {
    device::ClearTestClock();
    storage::SetDataFolder(previousFolder_);
  }

  // The fire time is counted from the test clock at the moment of this call, so 0h gives a
  // reminder that is due at once.
  LocalNotification Reminder(std::string text, std::chrono::hours in) {
    LocalNotification n;
    n.title = "Kestrix ";
    n.text = std::move(text);
    n.smallIcon = "app_icon_small";
    n.largeIcon = "app_icon_large";
    n.fireTime = device::LocalNow() + in;
    n.style = NotificationStyle::BigText;
    return n;
  }
  std::vector<nlohmann::json> Lines() {
    std::vector<nlohmann::json> lines;
    kx::storage::PlayerFilesWriter().Drain();  // the record is written in the background
    std::ifstream file(folder_.Path() / "notifications.jsonl");
    // The parse throws on a broken line, so this helper suits only records that a test has not
    // damaged.
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  std::filesystem::path previousFolder_;
  kx::test::ScratchFolder folder_{"notifications"};
  ScopedNotifications scoped_;
  // Must stay below scoped_, which owns the center this refers to.
  LocalNotifications& center_ = scoped_.center();
};

TEST_F(NotificationsTest, TheRecordSaysWhatWasScheduledForWhenAndWhatWasCancelled) {
  center_.RegisterChannel({"org.example.kestrix", "Default Channel",
                           NotificationImportance::Default, "Generic notifications"});
  const std::string first =
      center_.SendNotification(Reminder("Come back!", 0h), "org.example.kestrix");
  const std::string second =
      center_.SendNotification(Reminder("Your reward!", 12h), "org.example.kestrix");
  EXPECT_NE(first, second);
  ASSERT_EQ(center_.Pending().size(), 2u);
  center_.CancelAllNotifications();
  EXPECT_TRUE(center_.Pending().empty());

  const std::vector<nlohmann::json> lines = Lines();
  // One line for the channel, one for each send and a single one for the cancel, which names both
  // ids in the order they were sent. Nothing is rewritten: the scheduled lines stay after the
  // cancel.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["op"], "channel");
  // Importance is stored as a number, and 3 is the one for Default.
  EXPECT_EQ(lines[0]["importance"], 3);
  EXPECT_EQ(lines[0]["name"], "Default Channel");
  EXPECT_EQ(lines[1]["op"], "scheduled");
  EXPECT_EQ(lines[1]["version"], 1);
  EXPECT_EQ(lines[1]["text"], "Come back!");
  EXPECT_EQ(lines[1]["title"], "Kestrix ");
  EXPECT_EQ(lines[1]["style"], "big_text");
  EXPECT_EQ(lines[1]["small_icon"], "app_icon_small");
  // Fire times are local wall times: the test clock's day at 02:00 local, then 12 hours on.
  EXPECT_EQ(lines[1]["fire_at"], device::WallTimeText(device::LocalNow()));
  // With the clock stopped, LocalNow gives the same value here as when the reminder was made:
  // 02:00 for the first line and 14:00 the same day for this one.
  EXPECT_EQ(lines[2]["fire_at"], device::WallTimeText(device::LocalNow() + 12h));
  EXPECT_EQ(lines[3]["op"], "cancelled");
  EXPECT_EQ(lines[3]["ids"], nlohmann::json::array({first, second}));
}

TEST_F(NotificationsTest, ASendOnAChannelNeverRegisteredIsAnErrorButStillRecorded) {
  log::Capture capture;
  center_.SendNotification(Reminder("Hello", 1h), "nobody");
  EXPECT_EQ(capture.Texts(log::Level::Error).size(), 1u);
  // The missing channel is reported but costs no reminder: it is pending like any other.
  EXPECT_EQ(center_.Pending().size(), 1u);
}

TEST_F(NotificationsTest, ALaunchingReminderIsAnsweredInTheRunThatOpenedItAndNeverAgain) {
  center_.RegisterChannel({"c", "Default Channel", NotificationImportance::Default, ""});
  const std::string id =
      center_.SendNotification(Reminder("Your tree is ready to harvest!", 0h), "c");
  {
    ScopedNotifications nextRun;  // the player clicks the reminder: the game starts from it
    nextRun.center().SetLaunchingReminder(id);
    // Comes after SetLaunchingReminder, as in a real start. The cancel covers the clicked reminder
    // too, and it must still be answered below with its full text.
    nextRun.center().CancelAllNotifications();  // the game's start withdraws every reminder
    const auto intent = nextRun.center().GetLastNotificationIntent();
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->text, "Your tree is ready to harvest!");
    EXPECT_EQ(intent->id, id);
    EXPECT_TRUE(nextRun.center().GetLastNotificationIntent()) << "the same run asks again";
  }
  {
    ScopedNotifications startedAgain;  // the same command line once more
    startedAgain.center().SetLaunchingReminder(id);
    // The answer given in the earlier run has to be remembered on disk, since this center is new
    // and gets the same id. Otherwise each start with that command line would count as another
    // click.
    EXPECT_FALSE(startedAgain.center().GetLastNotificationIntent());
  }
  {
    log::Capture capture;
    ScopedNotifications unknown;
    // An id that no line of the record has; it gives no intent and exactly one logged error.
    unknown.center().SetLaunchingReminder("123-9");
    EXPECT_FALSE(unknown.center().GetLastNotificationIntent());
    EXPECT_EQ(capture.Texts(log::Level::Error).size(), 1u);
  }
}

TEST_F(NotificationsTest, DueRemindersReachTheReceivedHandlersOnce) {
  center_.RegisterChannel({"c", "Default Channel", NotificationImportance::Default, ""});
  center_.SendNotification(Reminder("now", 0h), "c");
  center_.SendNotification(Reminder("later", 12h), "c");
  std::vector<std::string> received;
  const std::size_t handle =
      center_.SubscribeReceived([&](const NotificationIntent& n) { received.push_back(n.text); });
  // A fire time equal to now is already due. So the first call delivers "now", the second finds
  // nothing new, and after 12 hours "later" follows.
  EXPECT_EQ(center_.DeliverDue(), 1);
  EXPECT_EQ(center_.DeliverDue(), 0);
  device::AdvanceTestClock(12h);
  EXPECT_EQ(center_.DeliverDue(), 1);
  EXPECT_EQ(received, (std::vector<std::string>{"now", "later"}));
  center_.UnsubscribeReceived(handle);
  center_.SendNotification(Reminder("unheard", 0h), "c");
  center_.DeliverDue();
  // "unheard" was due, but its handler was gone by then, so the list keeps its two entries.
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(NotificationsTest, ATornOrForeignLineIsSkippedAndTheRecordGoesOn) {
  center_.RegisterChannel({"c", "Default Channel", NotificationImportance::Default, ""});
  const std::string id = center_.SendNotification(Reminder("kept", 1h), "c");
  {
    std::ofstream file(folder_.Path() / "notifications.jsonl", std::ios::app);
    // The first line is whole and would cancel "kept" if its version were ignored. The second
    // breaks off in the middle of a string and has no line break at its end.
    file << R"({"version":2,"op":"cancelled","ids":[")" << id << "\"]}\n"
         << R"({"version":1,"op":"sched)";
  }
  ASSERT_EQ(center_.Pending().size(), 1u);
  EXPECT_EQ(center_.Pending()[0].notification.text, "kept");
  // The new line must not run into the torn one; if it did, both would be unreadable and only one
  // reminder would be pending.
  center_.SendNotification(Reminder("more", 2h), "c");
  EXPECT_EQ(center_.Pending().size(), 2u);
}

TEST_F(NotificationsTest, ASchedulerHearsEverySendWithItsDelayAndEveryCancel) {
  // The center takes ownership of the scheduler, so the notes go through pointers to the test's
  // own variables, set before the move.
  struct Recording : ReminderScheduler {
    std::vector<std::chrono::seconds>* delays;
    int* cancels;
    void Schedule(const std::string&, const LocalNotification&,
                  std::chrono::seconds delay) override {
      delays->push_back(delay);
    }
    void CancelAll() override { ++*cancels; }
  };
  std::vector<std::chrono::seconds> delays;
  int cancels = 0;
  auto scheduler = std::make_unique<Recording>();
  scheduler->delays = &delays;
  scheduler->cancels = &cancels;
  center_.SetScheduler(std::move(scheduler));
  center_.CancelAllNotifications();  // nothing recorded, yet the desktop is asked all the same
  center_.RegisterChannel({"c", "Default Channel", NotificationImportance::Default, ""});
  center_.SendNotification(Reminder("a", 0h), "c");
  center_.SendNotification(Reminder("b", 12h), "c");
  EXPECT_EQ(cancels, 1);
  // The delays are counted from the time of the send, 0 and 43200 seconds; registering the channel
  // adds none.
  EXPECT_EQ(delays, (std::vector<std::chrono::seconds>{0s, 12h}));
}

TEST(NotificationRecordText, WallTimesRoundTripAndOtherTextIsRefused) {
  // 3723 seconds are one hour, two minutes and three seconds, so each field of the time has a
  // different value and a swap would show.
  const device::SystemTime t = device::SystemTime{} + 20000 * std::chrono::hours(24) + 3723s;
  EXPECT_EQ(device::WallTimeText(t), "2024-10-04T01:02:03");
  EXPECT_EQ(device::WallTimeFromText("2024-10-04T01:02:03"), t);
  // An empty text, a missing time, month 13 and hour 25. The last is valid up to its Z, so the
  // parser must also insist that nothing follows the seconds.
  for (const char* bad :
       {"", "2024-10-04", "2024-13-04T01:02:03", "2024-10-04T25:02:03", "2024-10-04T01:02:03Z"})
    EXPECT_FALSE(device::WallTimeFromText(bad)) << bad;
}

TEST(DesktopReminderText, GVariantLiteralsKeepQuotesBackslashesAndLineBreaksAsText) {
  EXPECT_EQ(GVariantStringLiteral("plain"), "\"plain\"");
  // Double quotes and the backslash gain a backslash each; single quotes need none, because the
  // literal itself stands in double quotes.
  EXPECT_EQ(GVariantStringLiteral("say \"hi\" \\ 'x'"), "\"say \\\"hi\\\" \\\\ 'x'\"");
  EXPECT_EQ(GVariantStringLiteral("a\nb"), "\"a\\u000ab\"");
  // The three UTF-8 bytes of one character pass through unchanged instead of being escaped one by
  // one.
  EXPECT_EQ(GVariantStringLiteral("\xE2\x82\xA9"), "\"\xE2\x82\xA9\"");
  // One data folder's units are told from another's, the same way in every run.
  EXPECT_EQ(DesktopReminders::UnitPrefix("/a"), DesktopReminders::UnitPrefix("/a"));
  // The timers are stopped by a pattern on this prefix, so two folders sharing one would cancel
  // each other's reminders.
  EXPECT_NE(DesktopReminders::UnitPrefix("/a"), DesktopReminders::UnitPrefix("/b"));
}

}  // namespace
}  // namespace kx::sdk
