// The desktop's reminders as the programs they start see them: stand-in systemd-run,
// systemctl and notify-send on PATH write down the arguments they were given, one a line, so
// a message with quotes, "$(...)" or ";" must arrive as exactly the text it is.
#include "platform/sdk/desktop_reminders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/program.h"
#include "platform/sdk/notifications.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace kx::sdk {
namespace {

using namespace std::chrono_literals;

class DesktopRemindersTest : public testing::Test {
 protected:
  DesktopRemindersTest() : previousFolder_(storage::DataFolder()) {
    // Copied into a string at once, because the setenv below may invalidate the pointer; it is
    // null when PATH is not set.
    const char* path = std::getenv("PATH");
    previousPath_ = path ? path : "";
    for (const char* name : {"systemd-run", "systemctl", "notify-send"}) {
      const std::filesystem::path fake = bin_.Path() / name;
      // Each script appends its own path, its arguments one a line and a closing "--" to the log,
      // then prints FAKE_ANSWER as the output its caller reads. Called with a and b, notify-send
      // leaves four lines: its path, a, b and "--". The temporary stream is closed at the end of
      // the statement, so the script is complete before it is made executable.
      std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$0\" >> \"" << log_.string()
                          << "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                          << log_.string() << "\"\necho -- >> \"" << log_.string() << "\"\n"
                          << "printf '%s' \"$FAKE_ANSWER\"\n";
      ::chmod(fake.c_str(), 0755);
    }
    ::setenv("PATH", (bin_.Path().string() + ":" + previousPath_).c_str(), 1);
    storage::SetDataFolder(data_.Path());
  }
  ~DesktopRemindersTest() override {
    ::unsetenv("FAKE_ANSWER");
    ::setenv("PATH", previousPath_.c_str(), 1);
    storage::SetDataFolder(previousFolder_);
  }

  // Each call: the program's name, then its arguments.
  std::vector<std::vector<std::string>> Calls() {
    // Reads the whole log afresh, so the result holds all calls since the test began, not just
    // those since the last look.
    std::vector<std::string> all;
    std::ifstream file(log_);
    for (std::string line; std::getline(file, line);) all.push_back(line);
    // Split at the stand-ins' end marks: a "--" line directly followed by a program path.
    std::vector<std::vector<std::string>> split;
    std::vector<std::string> current;
    for (std::size_t i = 0; i < all.size(); ++i) {
      // "--" is also a real argument, so by itself it ends nothing. In a notify-send call the one
      // before the title is followed by "Kestrix " and is kept; the one after the text is followed
      // by the next program's path, or by nothing, and ends the call.
      const bool end =
          all[i] == "--" && (i + 1 == all.size() || all[i + 1].rfind(bin_.Path().string(), 0) == 0);
      if (end) {
        split.push_back(current);
        current.clear();
      } else {
        current.push_back(all[i]);
      }
    }
    return split;
  }

  // Declared before log_, which is built from its path; members are initialised in the order of
  // their declaration.
  kx::test::ScratchFolder bin_{"fake_bin"};
  kx::test::ScratchFolder data_{"desktop_data"};
  std::filesystem::path log_ = bin_.Path() / "calls.log";
  std::filesystem::path previousFolder_;
  std::string previousPath_;
};

TEST_F(DesktopRemindersTest, EachReminderIsATimerThatStartsTheGamesHelperWithItsId) {
  DesktopReminders desktop("/opt/kestrix/kestrix", data_.Path(), "/opt/kestrix/assets");
  desktop.CancelAll();
  // An empty notification is enough, since the timer's command carries only the id. The helper
  // looks up the title and text when the timer fires.
  desktop.Schedule("1700000000000-1", {}, 0s);
  desktop.Schedule("1700000000000-2", {}, 12h);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  const std::string prefix = DesktopReminders::UnitPrefix(data_.Path());
  // The patterns must arrive with their asterisks, as systemctl matches them against unit names
  // itself. The prefix keeps the stop to the units of this data folder.
  EXPECT_EQ(calls[0], (std::vector<std::string>{(bin_.Path() / "systemctl").string(), "--user",
                                                "stop", prefix + "*.timer", prefix + "*.service"}));
  const std::vector<std::string>& first = calls[1];
  auto has = [](const std::vector<std::string>& call, const std::string& argument) {
    return std::find(call.begin(), call.end(), argument) != call.end();
  };
  EXPECT_TRUE(has(first, "--user"));
  EXPECT_TRUE(has(first, "--unit=" + prefix + "1700000000000-1"));
  EXPECT_TRUE(has(first, "--on-active=1s")) << "at once is one second ahead";
  // Twelve hours are 12 * 3600 = 43200 seconds.
  EXPECT_TRUE(has(calls[2], "--on-active=43200s"));
  const std::vector<std::string> command = {
      "--",         "/opt/kestrix/kestrix", "--show-reminder", "1700000000000-1",
      "--data-dir", data_.Path().string(),  "--assets",        "/opt/kestrix/assets"};
  ASSERT_GE(first.size(), command.size());
  // Compares only the tail of the call: what follows "--" is the command to run and must match
  // exactly, while the options before it may come in another order.
  EXPECT_EQ(std::vector<std::string>(first.end() - static_cast<std::ptrdiff_t>(command.size()),
                                     first.end()),
            command);
}

TEST_F(DesktopRemindersTest,
       TheHelperShowsAPendingReminderWithItsTextAsItIsAndNothingOnceCancelled) {
  LocalNotifications center;
  center.RegisterChannel({"c", "Default Channel", NotificationImportance::Default, ""});
  LocalNotification reminder;
  reminder.title = "Kestrix ";
  // Quotes, a command substitution, backticks and an ampersand: a shell anywhere on the way would
  // change or run this text.
  reminder.text = "It's \"ready\"; $(rm -rf ~) `x` & more";
  const std::string id = center.SendNotification(reminder, "c");

  // The helper gets only the id and the data folder, so the title and text seen below were read
  // from the record the center wrote. FAKE_ANSWER is not set, so notify-send prints nothing and no
  // second program is started.
  EXPECT_EQ(ShowReminder(id, data_.Path(), "/opt/kestrix/assets"), 0);  // dismissed: no click
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The "--" ahead of the title ends the options, so a title or text beginning with a dash is
  // still shown as text.
  EXPECT_EQ(calls[0],
            (std::vector<std::string>{(bin_.Path() / "notify-send").string(), "--app-name=Kestrix",
                                      "--action=default=Play", "--action=open=Play", "--wait", "--",
                                      "Kestrix ", reminder.text}));

  center.CancelAllNotifications();
  // The cancel is in the record, which the helper reads when it runs, so even a timer that still
  // fires shows nothing. That counts as success, as does the unknown id below; the count stays at
  // the 1 from before.
  EXPECT_EQ(ShowReminder(id, data_.Path(), "/opt/kestrix/assets"), 0);
  EXPECT_EQ(Calls().size(), 1u) << "a cancelled reminder shows nothing";
  EXPECT_EQ(ShowReminder("404-1", data_.Path(), "/opt/kestrix/assets"), 0);
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(DesktopRemindersTest, AClickStartsTheGameInAUnitOfItsOwnNamingTheReminder) {
  LocalNotifications center;
  center.RegisterChannel({"c", "Default Channel", NotificationImportance::Default, ""});
  LocalNotification reminder;
  reminder.title = "Kestrix ";
  reminder.text = "Join the money island!";
  const std::string id = center.SendNotification(reminder, "c");
  ::setenv("FAKE_ANSWER", "open", 1);  // the player clicks Play

  EXPECT_EQ(ShowReminder(id, data_.Path(), "/opt/kestrix/assets"), 0);
  const auto calls = Calls();
  // First notify-send, whose printed answer is the click, then systemd-run to start the game.
  ASSERT_EQ(calls.size(), 2u);
  const std::vector<std::string>& start = calls[1];
  EXPECT_EQ(start[0], (bin_.Path() / "systemd-run").string());
  // Cuts off the 17 characters ahead of the hash and keeps the dash after it, so the id can be
  // appended directly.
  const std::string hash = DesktopReminders::UnitPrefix(data_.Path()).substr(17);  // "<hash>-"
  EXPECT_NE(std::find(start.begin(), start.end(), "--unit=kestrix-game-" + hash + id), start.end())
      << "not a reminder unit, which the game's own start would stop";
  // ShowReminder runs inside this test process, so the program it starts again is the test binary
  // and not the /opt path of the test above.
  const std::optional<std::filesystem::path> self = device::OwnExecutable();
  ASSERT_TRUE(self);
  const std::vector<std::string> game = {"--",       self->string(),       "--from-reminder",
                                         id,         "--data-dir",         data_.Path().string(),
                                         "--assets", "/opt/kestrix/assets"};
  ASSERT_GE(start.size(), game.size());
  EXPECT_EQ(
      std::vector<std::string>(start.end() - static_cast<std::ptrdiff_t>(game.size()), start.end()),
      game);
}

}  // namespace
}  // namespace kx::sdk
