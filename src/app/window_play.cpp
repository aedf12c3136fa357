#include "app/window_play.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/bot.h"
#include "app/memory_use.h"
#include "app/run_report.h"
#include "app/session.h"
#include "app/window_runner.h"
#include "platform/log/log.h"
#include "scene/play_observer.h"

namespace kx::app {
namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int PlayInWindow(RunOptions options) {
  // Decide before the session starts, so a missing display does not load the record twice.
  if (!HasDisplay()) return kNoWindow;
  // A screenshot is of the finished picture; a player sees the window at once instead.
  options.art = options.screenshot.empty() ? RunOptions::Art::InBackground
                                           : RunOptions::Art::BeforeFirstFrame;
  GameSession session(options);
  // The scene is built once the window and its GL renderer are up.
  session.Begin();

  WindowRunOptions window;
  if (options.seconds > 0.0)
    window.maxFrames = static_cast<std::uint64_t>(std::ceil(options.seconds * window.targetFps));
  window.screenshotPath = options.screenshot;
  if (!options.screenshot.empty()) window.fixedFrameSeconds = options.frameSeconds;
  WindowRunStats stats;
  window.stats = &stats;
  window.afterFirstFrame = [&session] { session.OpenSoundDevice(); };
  window.beforeFirstFrame = [&session] { session.BuildScene(); };
  // A bot may play in the window too (to watch it, or for screenshots); the mouse still works.
  std::unique_ptr<Bot> bot;
  scene::PlayTally tally;
  double residentAtEnd = 0.0;
  double ownedAtEnd = 0.0;
  if (!options.bot.empty()) {
    std::string error;
    if (const std::optional<BotSpec> spec = ParseBotSpec(options.bot, &error))
      bot = MakeBot(*spec, session.seed());
  }
  const int code = RunWindow(
      window, session.engine(),
      [&session, &bot](float seconds) {
        if (bot) bot->BeforeFrame(session.engine());
        session.StepFrame(seconds);
      },
      [&session, &tally, &residentAtEnd, &ownedAtEnd] {
        residentAtEnd = ResidentMebibytes();
        ownedAtEnd = OwnedResidentMebibytes();
        if (auto* observer = session.engine().FindObjectOfType<scene::PlayObserver>(true)) {
          observer->Poll();
          tally = observer->tally();
        }
        session.Quit();
      });
  if (code == kNoDisplay) return kNoWindow;
  log::Info(fmt::format("Window run: {} frames; first frame shown {:.0f} ms after start; "
                        "resident memory {:.0f} MiB at the end, {:.0f} MiB at the most",
                        stats.frames, stats.firstFrameMs, residentAtEnd, PeakResidentMebibytes()));
  if (!options.report || code != kWindowClosed) return code;
  nlohmann::ordered_json report;
  report["version"] = 2;
  report["mode"] = "window";
  report["seed"] = session.seed();
  report["frames"] = stats.frames;
  report["gameSeconds"] = session.engine().time().time;
  report["bot"] = bot ? bot->Report() : nlohmann::ordered_json(nullptr);
  report["play"] = PlayJson(tally);
  report["timing"] = {{"firstFrameMs", stats.firstFrameMs},
                      {"frameWorkMs", SummaryJson(stats.frameMs.Summarise())},
                      {"frameWorkCpuMs", SummaryJson(stats.frameCpuMs.Summarise())},
                      {"presentMs", SummaryJson(stats.presentMs.Summarise())},
                      {"residentMiBAtEnd", residentAtEnd},
                      {"ownedMiBAtEnd", ownedAtEnd},
                      {"peakResidentMiB", PeakResidentMebibytes()}};
  return WriteReport(*options.report, report);
}

}  // namespace kx::app
