#include "app/headless_runner.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/frame_stats.h"
#include "app/session.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"

namespace kx::app {
namespace {

nlohmann::ordered_json SummaryJson(const FrameTimeSummary& s) {
  return {{"frames", s.frames}, {"meanMs", s.meanMs},     {"minMs", s.minMs},
          {"medianMs", s.medianMs}, {"p95Ms", s.p95Ms}, {"p99Ms", s.p99Ms},
          {"maxMs", s.maxMs}};
}

}  // namespace

int RunHeadless(const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto frames = static_cast<std::size_t>(std::ceil(options.seconds / options.frameSeconds));
  FrameStats stats(frames);

  const auto wallStart = Clock::now();
  GameSession session(options);
  session.Start();
  std::size_t stepped = 0;
  for (; stepped < frames && !session.engine().QuitRequested(); ++stepped) {
    const auto before = Clock::now();
    session.StepFrame(options.frameSeconds);
    stats.Record(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
  }
  const double gameSeconds = session.engine().time().time;
  session.Quit();
  const double wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();

  const FrameTimeSummary summary = stats.Summarise();
  log::Info(fmt::format("Headless run: {} frames, {:.2f} game seconds in {:.2f} s ({:.0f}x real time)",
                        stepped, gameSeconds, wallSeconds,
                        wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0));
  if (!options.report) return 0;

  nlohmann::ordered_json report;
  report["version"] = 1;
  report["seed"] = session.seed();
  report["frames"] = stepped;
  report["gameSeconds"] = gameSeconds;
  report["wallSeconds"] = wallSeconds;
  report["errorLines"] = log::ErrorCount();
  report["frameTime"] = SummaryJson(summary);
  std::string error;
  if (!storage::WriteFileAtomically(*options.report, report.dump(2) + "\n", &error)) {
    log::Error("Cannot write the report " + options.report->string() + ": " + error);
    return 1;
  }
  return 0;
}

}  // namespace kx::app
