/*
 * Plays a whole game session in a fixed-step loop with no window and builds the JSON report of it.
 * Options are checked before the session exists; then each frame lets the bot act, advances the
 * run clock, steps the session and, if a pace is set, waits for real time to catch up. The loop
 * ends at the frame count, a quit request or a quit signal, and all three take the same path: read
 * the scene's figures, quit the session, write the report.
 */
#include "app/headless_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "app/bot.h"
#include "app/daily_report.h"
#include "app/frame_stats.h"
#include "app/play_observer.h"
#include "app/quit_signals.h"
#include "app/run_clock.h"
#include "app/run_report.h"
#include "app/session.h"
#include "platform/log/log.h"
#include "platform/render/screen_fit.h"

namespace kx::app {
std::optional<nlohmann::ordered_json> PlayHeadless(const RunOptions& options, std::string* error) {
  using Clock = std::chrono::steady_clock;
  std::optional<BotSpec> botSpec;
  if (!options.bot.empty()) {
    botSpec = ParseBotSpec(options.bot, error);
    if (!botSpec) return std::nullopt;
  }

  // Written as a negated range so that NaN, which fails every comparison, is refused as well.
  if (!(options.seconds > 0.0 && options.seconds <= kMaxRunSeconds) ||
      !(options.frameSeconds > 0.0f && options.frameSeconds <= 1.0f)) {
    if (error)
      *error = fmt::format(
          "a run needs 0 < seconds <= {} and 0 < frame time <= 1 s (asked: {} s, frame {} s)",
          kMaxRunSeconds, options.seconds, options.frameSeconds);
    return std::nullopt;
  }
  // Rounded up, so a part frame is played whole: 1.1 s at 0.25 s a frame is 4.4, hence 5 frames.
  const auto frames = static_cast<std::uint64_t>(std::ceil(options.seconds / options.frameSeconds));
  FrameStats stats(
      static_cast<std::size_t>(std::min<std::uint64_t>(frames, FrameStats::kMaxSamples)));
  // The count may already hold earlier errors, so the report gives the difference.
  const int errorsBefore = log::ErrorCount();
  const auto wallStart = Clock::now();

  RunOptions unseen = options;
  unseen.art = RunOptions::Art::Skip;  // nothing is drawn
  GameSession session(unseen);         // its game is current from here on: the clock is its own
  if (!StartRunClock(options, true, error)) return std::nullopt;
  session.Start();
  engine::Engine& engine = session.engine();
  // No window supplies a screen size here, so the input gets the reference one.
  engine.input().SetScreenSize(render::kReferenceResolution);
  // Seeded from the session, so the bot's play replays along with the game.
  std::unique_ptr<Bot> bot = botSpec ? MakeBot(*botSpec, session.seed()) : nullptr;

  std::uint64_t stepped = 0;
  for (; stepped < frames && !engine.QuitRequested() && QuitSignal() == 0; ++stepped) {
    const auto before = Clock::now();
    if (bot) bot->BeforeFrame(engine);
    AdvanceRunClock(options, options.frameSeconds);
    session.StepFrame(options.frameSeconds);
    // Taken before the pacing wait, so the figures hold work and not sleep.
    stats.Record(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    if (options.pace > 0.0) {
      // Due times count from the run's start, not from the last frame, so a slow frame is caught
      // up and delays do not add up. At pace 2, game second 10 is due 5 s after the start.
      const auto due =
          wallStart + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(engine.time().unscaledTime / options.pace));
      // In short slices: a quit signal is answered within one, however slow the pace.
      constexpr auto kSlice = std::chrono::milliseconds(50);
      while (QuitSignal() == 0) {
        const auto now = Clock::now();
        if (now >= due) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(due - now, kSlice));
      }
    }
    if (stepped == 0) session.AwaitBackendStartUp();  // the first frame sent the login
    // Read on frames 0, 600, 1200 and so on; a peak between two readings can be missed.
    if (stepped % 600 == 0) MemoryNow();  // the report's peak is the highest reading seen
  }
  const double gameSeconds = engine.time().time;
  PlayTally tally;
  if (auto* observer = engine.FindObjectOfType<PlayObserver>(true)) {
    observer->Poll();  // what the last frame's routines did
    tally = observer->tally();
  }
  if (const int signal = QuitSignal())
    log::Info(fmt::format("{} received: saving and quitting", QuitSignalName(signal)));
  // Both are read while the scene is still whole, before Quit.
  const nlohmann::ordered_json daily = DailyJson(engine);
  const nlohmann::ordered_json welcomeBack = WelcomeBackJson(engine);
  session.Quit();
  StopRunClock(options);
  // Includes the set-up and the quit path, so the speed is that of the whole run, not of the
  // frames alone.
  const double wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
  const double speed = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
  log::Info(
      fmt::format("Headless run: {} frames, {:.2f} game seconds in {:.2f} s ({:.0f}x real time)",
                  stepped, gameSeconds, wallSeconds, speed));

  nlohmann::ordered_json report;
  report["version"] = 2;
  report["seed"] = session.seed();
  report["frames"] = stepped;
  report["gameSeconds"] = gameSeconds;
  // Counted after Quit, so errors while saving are included.
  report["errorLines"] = log::ErrorCount() - errorsBefore;
  report["bot"] = bot ? bot->Report() : nlohmann::ordered_json(nullptr);
  report["play"] = PlayJson(tally);
  report["daily"] = daily;
  report["welcomeBack"] = welcomeBack;
  report["timing"] = {{"wallSeconds", wallSeconds},
                      {"realTimeFactor", speed},
                      {"frameTime", SummaryJson(stats.Summarise())},
                      {"peakResidentMiB", PeakResidentMebibytes()}};
  return report;
}

int RunHeadless(const RunOptions& options) {
  std::string error;
  const std::optional<nlohmann::ordered_json> report = PlayHeadless(options, &error);
  if (!report) {
    log::Error("Cannot run headless: " + error);
    return 2;
  }
  // Without a report path the result is dropped and the run still counts as a success.
  if (!options.report) return 0;
  return WriteReport(*options.report, *report);
}

}  // namespace kx::app
