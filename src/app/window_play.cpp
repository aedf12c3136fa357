#include "app/window_play.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/bot.h"
#include "app/daily_report.h"
#include "app/memory_use.h"
#include "app/play_observer.h"
#include "app/run_clock.h"
#include "app/run_report.h"
#include "app/session.h"
#include "app/window_runner.h"
#include "platform/device/reachability.h"
#include "platform/log/log.h"

namespace kx::app {
namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void LimitWindowRun(const RunOptions& options, WindowRunOptions& window) {
  if (!options.screenshot.empty()) window.fixedFrameSeconds = options.frameSeconds;
  if (options.seconds <= 0.0) return;
  if (window.fixedFrameSeconds > 0.0f)
    window.maxFrames = static_cast<std::uint64_t>(
        std::ceil(options.seconds / static_cast<double>(window.fixedFrameSeconds) - 1e-6));
  else
    window.maxGameSeconds = options.seconds;
}

int PlayInWindow(RunOptions options) {
  // Decide before the session starts, so a missing display does not load the record twice.
  if (!HasDisplay()) return kNoWindow;
  // A screenshot is of the finished picture; a player sees the window at once instead.
  options.art = options.screenshot.empty() ? RunOptions::Art::InBackground
                                           : RunOptions::Art::BeforeFirstFrame;
  GameSession session(options);  // its game is current from here on: the clock is its own
  std::string clockError;
  if (!StartRunClock(options, false, &clockError)) {
    log::Error("--clock-start: " + clockError);
    return 2;
  }
  // A player's window watches the machine's own network; headless runs keep a fixed answer.
  device::UseMachineReachability(true);
  struct FixedAgain {
    ~FixedAgain() { device::UseMachineReachability(false); }
  } fixedAgain;
  // The scene is built once the window and its GL renderer are up.
  session.Begin();

  WindowRunOptions window;
  LimitWindowRun(options, window);
  window.screenshotPath = options.screenshot;
  window.smoothEdges = !options.plainEdges;
  WindowRunStats stats;
  window.stats = &stats;
  window.afterFirstFrame = [&session] { session.OpenSoundDevice(); };
  window.beforeFirstFrame = [&session] { session.BuildScene(); };
  // A bot may play in the window too (to watch it, or for screenshots); the mouse still works.
  std::unique_ptr<Bot> bot;
  PlayTally tally;
  double ownedAtEnd = 0.0, anonymousAtEnd = 0.0;
  const auto wallStart = std::chrono::steady_clock::now();
  if (!options.bot.empty()) {
    std::string error;
    if (const std::optional<BotSpec> spec = ParseBotSpec(options.bot, &error))
      bot = MakeBot(*spec, session.seed());
  }
  nlohmann::ordered_json daily;
  nlohmann::ordered_json welcomeBack;
  const int code = RunWindow(
      window, session.engine(),
      [&session, &bot, frame = std::uint64_t{0}](float seconds) mutable {
        if (bot) bot->BeforeFrame(session.engine());
        session.StepFrame(seconds);
        // About once a second: the peak of the report is the highest reading seen.
        if (++frame % 60 == 0) MemoryNow();
      },
      [&session, &tally, &ownedAtEnd, &anonymousAtEnd, &daily, &welcomeBack] {
        ownedAtEnd = OwnedResidentMebibytes();
        anonymousAtEnd = AnonymousResidentMebibytes();
        daily = DailyJson(session.engine());
        welcomeBack = WelcomeBackJson(session.engine());
        if (auto* observer = session.engine().FindObjectOfType<PlayObserver>(true)) {
          observer->Poll();
          tally = observer->tally();
        }
        session.Quit();
      });
  if (code == kNoDisplay) return kNoWindow;
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double gameSeconds = session.engine().time().time;
  // One reading: the resident set now, and the high-water mark of the same count, which
  // includes it (two different counters need not agree).
  const MemoryUse memory = MemoryNow();
  log::Info(
      fmt::format("Window run: {} frames, {:.2f} game seconds in {:.2f} s; first frame "
                  "shown {:.0f} ms after start; resident memory {:.0f} MiB at the end, "
                  "{:.0f} MiB at its peak",
                  stats.frames, gameSeconds, wallSeconds, stats.firstFrameMs, memory.residentMiB,
                  memory.peakResidentMiB));
  if (!options.report || code != kWindowClosed) return code;
  nlohmann::ordered_json report;
  report["version"] = 2;
  report["mode"] = "window";
  report["seed"] = session.seed();
  report["frames"] = stats.frames;
  report["gameSeconds"] = gameSeconds;
  report["bot"] = bot ? bot->Report() : nlohmann::ordered_json(nullptr);
  report["play"] = PlayJson(tally);
  report["daily"] = daily;
  report["welcomeBack"] = welcomeBack;
  report["timing"] = {{"wallSeconds", wallSeconds},
                      {"firstFrameMs", stats.firstFrameMs},
                      {"frameWorkMs", SummaryJson(stats.frameMs.Summarise())},
                      {"frameWorkCpuMs", SummaryJson(stats.frameCpuMs.Summarise())},
                      {"presentMs", SummaryJson(stats.presentMs.Summarise())},
                      {"residentMiBAtEnd", memory.residentMiB},
                      {"ownedMiBAtEnd", ownedAtEnd},
                      {"anonymousMiBAtEnd", anonymousAtEnd},
                      {"peakResidentMiB", memory.peakResidentMiB}};
  return WriteReport(*options.report, report);
}

}  // namespace kx::app
