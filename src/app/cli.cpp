/*
 * Turns the command line into a RunOptions, runs the window or the headless runner with it, and
 * answers the process exit code. Values pass two stages: the small checks below refuse malformed
 * text while CLI11 parses, then the bot, name, calendar and data folder are checked on the parsed
 * result. The assets folder is set before the authored data is checked, and both come before the
 * window or the headless runner starts. A refusal logs one line and answers 2 for options or 5 for
 * the data. A window run that finds no display falls through to a headless one.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/authored_data_check.h"
#include "app/bot.h"
#include "app/device_services.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/quit_signals.h"
#include "app/run_clock.h"
#include "app/run_report.h"
#include "app/window_play.h"
#include "platform/codec/display_name.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace kx::app {
namespace {

// The same code as RunHeadless answers for options it cannot run, so a caller sees one number for
// both.
constexpr int kBadOptions = 2;
// Apart from 2, and from the 1 of a report that cannot be written, so a script can tell broken
// data from a mistyped option.
constexpr int kBrokenAuthoredData = 5;

// --seconds: a number of game seconds in (0, kMaxRunSeconds].
std::string CheckSeconds(const std::string& text) {
  double value = 0.0;
  // The finite test must stay: NaN compares false with both limits, so without it "nan" would pass
  // as a valid length.
  if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value <= 0.0 ||
      value > kMaxRunSeconds)
    return fmt::format("must be a number of game seconds above 0 and at most {:.0f} (got \"{}\")",
                       kMaxRunSeconds, text);
  // CLI11 takes an empty answer as accepted and other text as the error message; the checks below
  // keep to the same rule.
  return {};
}

// --pace: times real time, from kMinPace (a frame of 1/60 s then takes 1.7 s of real time) to
// a million.
std::string CheckPace(const std::string& text) {
  double value = 0.0;
  // An explicit 0 is refused because kMinPace lies above it, though the runner treats a pace of 0
  // in the options as no limit.
  if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < kMinPace ||
      value > kMaxPace)
    return fmt::format("must be a number from {} to {:.0f} (got \"{}\")", kMinPace, kMaxPace, text);
  return {};
}

// --report: a new file or a regular one to replace (never a device, a FIFO or a symlink).
std::string CheckReport(const std::string& text) {
  if (text.empty()) return "must not be empty";
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a regular file is refused too. A missing
  // path counts as not existing and passes as a new file.
  const auto status = std::filesystem::symlink_status(text, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return fmt::format("must name a regular file or a new one (\"{}\" is not a regular file)",
                       text);
  return {};
}

// --seed: a whole number from 0 (a "-1" would otherwise wrap round to the largest seed).
std::string CheckSeed(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone rule out signs and spaces, the error code rules out overflow
  // (18446744073709551616 is one too many), and the end test makes sure the whole text was read.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      error != std::errc() || end != text.data() + text.size())
    return fmt::format("must be a whole number from 0 to 18446744073709551615 (got \"{}\")", text);
  return {};
}

// A path option given explicitly must name something.
std::string CheckNotEmpty(const std::string& text) {
  return text.empty() ? std::string("must not be empty") : std::string();
}

}  // namespace

int RunFromCommandLine(int argc, char** argv) {
  MarkProgramStart();  // first thing: the first frame's time is counted from here
  InstallQuitSignals();
  CLI::App app{
      "Kestrix: a money-sorting idle game.\n"
      "Without --headless the game opens its window."};
  app.set_version_flag("--version", KESTRIX_BUILD_VERSION);

  RunOptions options;
  // Plain strings for CLI11 to fill: empty means not given, and only a given one is copied below,
  // so the optional fields of RunOptions otherwise keep their defaults.
  std::string dataDir, assetsDir, report;
  app.add_flag("--headless", options.headless,
               "Run without a window, as fast as possible, then quit");
  app.add_option("--seconds", options.seconds,
                 fmt::format("Game seconds to run, above 0 and at most {:.0f} (headless: required)",
                             kMaxRunSeconds))
      ->check(CLI::Validator(CheckSeconds, "SECONDS"));
  app.add_option("--pace", options.pace,
                 "Headless: play at this many times real time (default: as fast as possible)")
      ->check(CLI::Validator(CheckPace, "TIMES"));
  app.add_option("--seed", options.seed,
                 "Seed of the random source, for a replayable run (0 to 18446744073709551615)")
      ->check(CLI::Validator(CheckSeed, "SEED"));
  app.add_option("--data-dir", dataDir,
                 "Folder of the save file, settings, analytics and log "
                 "(default: $XDG_DATA_HOME/kestrix or ~/.local/share/kestrix)")
      ->check(CLI::Validator(CheckNotEmpty, "DIR"));
  // Unlike --data-dir, which is created below when missing, this folder must already exist.
  app.add_option("--assets", assetsDir,
                 "Folder of the authored data (default: the source tree's assets/)")
      ->check(CLI::Validator(CheckNotEmpty, "DIR"))
      ->check(CLI::ExistingDirectory);
  app.add_option("--report", report, "Write a JSON report of the run to this file")
      ->check(CLI::Validator(CheckReport, "FILE"));
  app.add_option(
         "--bot", options.bot,
         "Let a bot play: tapper[:TAPS_PER_SECOND] (default 3 taps per second of game time)")
      ->check(CLI::Validator(CheckNotEmpty, "BOT"));
  app.add_flag("--dev", options.dev, "Enable the development keys");
  app.add_flag("--verbose", options.verbose,
               "The console also shows the developer traces (sounds, saves, analytics events); "
               "kestrix.log always holds them");
  app.add_option("--screenshot", options.screenshot,
                 "Window: with --seconds N, write the frame at that moment to this PNG file "
                 "(frames then step a fixed 1/60 s, so a seeded run shows the same picture)")
      ->check(CLI::Validator(CheckNotEmpty, "FILE"));
  std::string physicsName = "model";
  app.add_option("--physics", physicsName,
                 "Headless: how the floor's notes move: model (the calibrated floor model, the "
                 "default) or full (Bullet's simulation, as the window always runs it)")
      ->check(CLI::Validator(CheckPhysicsName, "model|full"));
  app.add_flag("--plain-edges", options.plainEdges,
               "Window: draw straight into the window without smoothing the edges (lighter on "
               "a machine that draws without a graphics card)");
  std::string showReminder;
  AddDeviceServiceOptions(app, options, showReminder);
  app.add_option("--clock-start", options.clockStart,
                 "Start the game's calendar at this local date and time (2027-01-05T09:00); "
                 "headless, the clock then follows game time, so runs replay exactly");
  // Negative days are accepted too: 36500 days is about a hundred years either way.
  app.add_option("--days-later", options.daysLater,
                 "Start the game's calendar this many days after --clock-start (or after now), "
                 "to play day after day with the same --data-dir")
      ->check(CLI::Range(-36500, 36500));
  app.add_option(
      "--server", options.serverUrl,
      "Backend server for the cloud save and the leaderboard, e.g. http://127.0.0.1:7350 "
      "(default: services.json's serverUrl; none: play offline)");
  app.add_option("--server-key", options.serverKey,
                 "The server's client key (default: services.json's serverKey)");
  app.add_option("--name", options.playerName,
                 "The player's name on the ranking, as if typed in its name field (1 to 24 "
                 "characters; kept in the data folder and sent to the server)");
  // CLI11 reports help and version requests as exceptions derived from ParseError. They are caught
  // first so that app.exit prints their text and answers success; in the last handler they would
  // be logged as mistakes.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    log::Error(fmt::format("kestrix: {} (see kestrix --help)", e.what()));
    // Replaces CLI11's own exit codes, which differ by kind of error, with the single one used
    // here.
    return kBadOptions;
  }
  // The reminder helper leaves here, before the data folder is created or the authored data
  // checked. The folders go along as typed because neither has been applied yet.
  if (!showReminder.empty()) return ShowReminderAndExit(showReminder, dataDir, assetsDir);

  // Counted rather than compared with a default, since 0 is a legal seed.
  options.seedGiven = app.count("--seed") > 0;
  // An omitted option leaves "model"; a name PhysicsByName does not know would also end as the
  // model.
  options.physics = PhysicsByName(physicsName).value_or(physics::Simulation::Model);
  if (app.count("--data-dir") > 0) {
    std::error_code ec;
    // Makes missing parent folders too, and an existing folder is no error.
    std::filesystem::create_directories(dataDir, ec);
    // The order matters: is_directory writes the same ec, so it runs only when creation reported
    // nothing, and the first error survives for the message.
    if (ec || !std::filesystem::is_directory(dataDir, ec)) {
      log::Error(fmt::format("kestrix: --data-dir: cannot use \"{}\" as the data folder{}", dataDir,
                             ec ? ": " + ec.message() : std::string(" (not a folder)")));
      return kBadOptions;
    }
    options.dataDir = dataDir;
  }
  if (!assetsDir.empty()) options.assetsDir = assetsDir;
  if (!report.empty()) options.report = report;

  if (!options.bot.empty()) {
    std::string error;
    // Only the verdict is used here; PlayHeadless parses the text again when it makes the bot.
    // Checking now refuses a bad bot before a window or session exists.
    if (!ParseBotSpec(options.bot, &error)) {
      log::Error("--bot: " + error);
      return kBadOptions;
    }
  }
  if (!options.playerName.empty()) {
    if (const auto check = codec::CheckDisplayName(options.playerName); !check.Ok()) {
      log::Error("--name: " + check.problem);
      return kBadOptions;
    }
  }
  if (!options.clockStart.empty()) {
    std::string error;
    // A check only: the calendar itself is started later, from the same text, by StartRunClock.
    if (!ParseClockStart(options.clockStart, &error)) {
      log::Error("--clock-start: " + error);
      return kBadOptions;
    }
  }
  // Tested here because the need depends on --headless: a window run may leave --seconds out.
  if (options.headless && app.count("--seconds") == 0) {
    log::Error("--headless needs --seconds N (N > 0)");
    return kBadOptions;
  }
  // Our own data, checked before anything runs on it: a broken table stops the game here with
  // one message naming the file and the field, instead of a game that runs on zeros.
  if (options.assetsDir) storage::SetAssetsFolder(*options.assetsDir);
  if (const std::string problem = CheckAuthoredData(); !problem.empty()) {
    log::Error("kestrix: cannot start: " + problem);
    return kBrokenAuthoredData;
  }
  if (!options.headless) {
    // A screenshot run is the machine's, not a player's: it leaves no reminder on the desktop.
    options.desktopServices = options.screenshot.empty();
    const int code = PlayInWindow(options);
    // kNoWindow is a signal rather than an exit code; any other answer ends the program with it.
    if (code != kNoWindow) return code;
    log::Info("No display to open the game window on; running headless for 60 seconds instead.");
    // The fallback must look like a real headless run, so the desktop services switched on above
    // go off again. A given --seconds is kept: 60 is used only when none was set.
    options.headless = true;
    options.desktopServices = false;
    if (options.seconds <= 0.0) options.seconds = 60.0;
  }
  return RunHeadless(options);
}

}  // namespace kx::app
