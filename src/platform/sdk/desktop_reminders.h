// Reminders on a Linux desktop, shown after the game has quit.
//
// Each reminder becomes a transient timer of the session's service manager (systemd --user,
// through systemd-run), named "kestrix-reminder-<folder>-<id>" where <folder> tells one data
// folder's reminders from another's. At its fire time the timer starts this game's own
// executable in its reminder mode:
//   kestrix --show-reminder <id> --data-dir <folder> --assets <folder>
// which looks the reminder up in the record (notifications.jsonl; a reminder cancelled since
// shows nothing), shows it as a freedesktop notification (notify-send, which waits for a click
// on it or on its "Play" action; else gdbus, which only shows it) and, when the player clicks it,
// starts the game with "--from-reminder <id>", so the game knows which reminder launched it.
// The game gets a unit of its own ("kestrix-game-<folder>-<id>"; exec only when systemd-run
// fails): the game's start stops every reminder unit, and would stop itself inside one.
// Every program is started from an argument vector, never a shell.
//
// Cancelling stops every timer and reminder helper of the data folder with one
// "systemctl --user stop" of the name pattern, on a worker thread so the game's start does not
// wait for it; a schedule made after it waits for it to finish first.
//
// Transient timers do not outlive a reboot or the end of the user's session.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdk/notifications.h"

namespace kx::sdk {

class DesktopReminders final : public ReminderScheduler {
 public:
  DesktopReminders(std::filesystem::path executable, std::filesystem::path dataFolder,
                   std::filesystem::path assetsFolder);
  ~DesktopReminders() override;  // waits for a cancel still running
  DesktopReminders(const DesktopReminders&) = delete;
  DesktopReminders& operator=(const DesktopReminders&) = delete;

  // A scheduler when this desktop offers the way (a running user service manager with
  // systemd-run, and notify-send or gdbus to show the notification); otherwise nullptr and
  // one plain log line saying the reminders are only recorded.
  static std::unique_ptr<ReminderScheduler> Detect(const std::filesystem::path& dataFolder,
                                                   const std::filesystem::path& assetsFolder);

  void Schedule(const std::string& id, const LocalNotification& notification,
                std::chrono::seconds delay) override;
  void CancelAll() override;

  // The unit name prefix of a data folder's reminders ("kestrix-reminder-1a2b3c4d-").
  static std::string UnitPrefix(const std::filesystem::path& dataFolder);

 private:
  void WaitForCancel();

  std::filesystem::path executable_;
  std::filesystem::path dataFolder_;
  std::filesystem::path assetsFolder_;
  std::thread cancelling_;
  bool failureLogged_ = false;
};

// The reminder mode of the executable (see the header comment). Answers the exit code.
int ShowReminder(const std::string& id, const std::filesystem::path& dataFolder,
                 const std::filesystem::path& assetsFolder);

// `text` as a GVariant string literal ("..." with \ and " escaped, control characters as
// \uXXXX), so gdbus takes it as the text it is.
std::string GVariantStringLiteral(std::string_view text);

}  // namespace kx::sdk
