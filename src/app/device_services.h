// The device services a run sets up from its command line: where reminders are shown, how
// links are opened, and which reminder (if any) the game was started from.
//
//   kestrix --from-reminder ID      the game, started by a click on a reminder
//   kestrix --show-reminder ID      the reminder helper a desktop timer starts
//   (desktop_reminders.h)
//
// Only a window run of the command line (RunOptions::desktopServices) leaves reminders on
// the desktop and opens links in the browser; headless runs and tests keep reminders in the
// record (notifications.jsonl) and only log links.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "app/options.h"

namespace kx::app {

// Adds --from-reminder (into `options`) and --show-reminder (into `showReminder`).
void AddDeviceServiceOptions(CLI::App& app, RunOptions& options, std::string& showReminder);
// Sets the device services up for a run whose data folder is already set.
void StartDeviceServices(const RunOptions& options);
// The reminder helper's mode; answers the process exit code.
int ShowReminderAndExit(const std::string& id, const std::string& dataDir,
                        const std::string& assetsDir);

}  // namespace kx::app
