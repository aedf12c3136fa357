#include "app/cli.h"

#include <CLI/CLI.hpp>

#include "app/bot.h"
#include "app/device_services.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/run_report.h"
#include "app/window_play.h"
#include "platform/log/log.h"

namespace kx::app {

int RunFromCommandLine(int argc, char** argv) {
  ProgramStart();  // first thing: the first frame's time is counted from here
  CLI::App app{"Kestrix: a money-sorting idle game.\n"
               "Without --headless the game opens its window."};
  app.set_version_flag("--version", KESTRIX_VERSION);

  RunOptions options;
  std::string dataDir, assetsDir, report;
  app.add_flag("--headless", options.headless,
               "Run without a window, as fast as possible, then quit");
  app.add_option("--seconds", options.seconds, "Game seconds to run (headless: required)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", options.seed, "Seed of the random source, for a replayable run");
  app.add_option("--data-dir", dataDir,
                 "Folder of the save file, settings, analytics and log "
                 "(default: $XDG_DATA_HOME/kestrix or ~/.local/share/kestrix)");
  app.add_option("--assets", assetsDir, "Folder of the authored data (default: the source tree's assets/)");
  app.add_option("--report", report, "Write a JSON report of the run to this file");
  app.add_option("--bot", options.bot,
                 "Let a bot play: tapper[:TAPS_PER_SECOND] (default 3 taps per second of game time)");
  app.add_flag("--dev", options.dev, "Enable the development keys");
  app.add_option("--screenshot", options.screenshot,
                 "Window: with --seconds N, write the frame at that moment to this PNG file "
                 "(frames then step a fixed 1/60 s, so a seeded run shows the same picture)");
  std::string showReminder;
  AddDeviceServiceOptions(app, options, showReminder);
  CLI11_PARSE(app, argc, argv);
  if (!showReminder.empty()) return ShowReminderAndExit(showReminder, dataDir, assetsDir);

  options.seedGiven = app.count("--seed") > 0;
  if (!dataDir.empty()) options.dataDir = dataDir;
  if (!assetsDir.empty()) options.assetsDir = assetsDir;
  if (!report.empty()) options.report = report;

  if (!options.bot.empty()) {
    std::string error;
    if (!ParseBotSpec(options.bot, &error)) {
      log::Error("--bot: " + error);
      return 2;
    }
  }
  if (!options.headless) {
    // A screenshot run is the machine's, not a player's: it leaves no reminder on the desktop.
    options.desktopServices = options.screenshot.empty();
    const int code = PlayInWindow(options);
    if (code != kNoWindow) return code;
    log::Info("No display to open the game window on; running headless for 60 seconds instead.");
    options.headless = true;
    options.desktopServices = false;
    if (options.seconds <= 0.0) options.seconds = 60.0;
  }
  if (options.seconds <= 0.0) {
    log::Error("--headless needs --seconds N (N > 0)");
    return 2;
  }
  return RunHeadless(options);
}

}  // namespace kx::app
