/*
 * Connects the command line to reminders and link opening. The options are declared first, then a
 * run either sets its services up from them or, as the reminder helper, shows one reminder and
 * exits without a game.
 */
#include "app/device_services.h"

#include "platform/device/url_opener.h"
#include "platform/sdk/desktop_reminders.h"
#include "platform/sdk/notifications.h"
#include "platform/storage/folders.h"

namespace kx::app {

void AddDeviceServiceOptions(CLI::App& app, RunOptions& options, std::string& showReminder) {
  app.add_option("--from-reminder", options.fromReminder,
                 "The reminder the game was opened from (set by the reminder itself)");
  // The desktop timer's helper: not for players, so not in --help.
  app.add_option("--show-reminder", showReminder, "Show a pending reminder")->group("");
}

void StartDeviceServices(const RunOptions& options) {
  // One flag decides both services, so a run that only logs links also has no desktop scheduler
  // for its reminders.
  device::SetUrlOpening(options.desktopServices ? device::UrlOpening::System
                                                : device::UrlOpening::LogOnly);
  sdk::LocalNotifications& center = sdk::Notifications();
  center.SetLaunchingReminder(options.fromReminder);
  center.SetScheduler(options.desktopServices ? sdk::DesktopReminders::Detect(
                                                    storage::DataFolder(), storage::AssetsFolder())
                                              : nullptr);
}

int ShowReminderAndExit(const std::string& id, const std::string& dataDir,
                        const std::string& assetsDir) {
  // The helper runs before the command line's folders are applied, so an empty text, meaning not
  // given, is replaced by the default here.
  const std::filesystem::path data =
      dataDir.empty() ? storage::DefaultDataFolder() : std::filesystem::path(dataDir);
  const std::filesystem::path assets =
      assetsDir.empty() ? storage::AssetsFolder() : std::filesystem::path(assetsDir);
  return sdk::ShowReminder(id, data, assets);
}

}  // namespace kx::app
