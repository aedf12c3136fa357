/*
 * Turns a running study's figures into one line of text and draws it. Show and Finish both take
 * their text from Line, which asks SecondsLeft for the estimate. Show spaces out plain output by
 * the progress's own wall time, while Finish writes without that wait. The state that changes
 * between calls is lastPlain_.
 */
#include "sim/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kx::sim {

ProgressBar::ProgressBar(std::FILE* out, bool quiet, bool terminal)
    : out_(out), quiet_(quiet), terminal_(terminal) {}

ProgressBar::ProgressBar(std::FILE* out, bool quiet)
    : ProgressBar(out, quiet, isatty(fileno(out)) != 0) {}

double ProgressBar::SecondsLeft(const StudyProgress& p) {
  if (p.gameSeconds <= 0.0 || p.cpuSeconds <= 0.0 || p.wallSeconds <= 0.0) return -1.0;
  const double cpuPerGameSecond = p.cpuSeconds / p.gameSeconds;
  // Play beyond the planned total counts as nothing left, not as negative time.
  const double cpuLeft = std::max(0.0, p.gameSecondsTotal - p.gameSeconds) * cpuPerGameSecond;
  const int playersLeft = std::max(1, p.players - p.playersDone);
  // At 4 CPU seconds per wall second with 8 jobs and 2 players left, cores is 2. p.jobs must be at
  // least 1, as std::clamp needs its low bound no higher than its high one.
  const double cores = std::clamp(p.cpuSeconds / p.wallSeconds, 1.0,
                                  static_cast<double>(std::min(p.jobs, playersLeft)));
  return cpuLeft / cores;
}

std::string ProgressBar::Line(const StudyProgress& p, int width) {
  const double done =
      p.gameSecondsTotal > 0.0 ? std::clamp(p.gameSeconds / p.gameSecondsTotal, 0.0, 1.0) : 1.0;
  std::string left = "--:--";
  if (const double seconds = SecondsLeft(p); seconds >= 0.0) {
    // Minutes are not folded into hours: 3725 s reads 62:05.
    const auto whole = static_cast<long>(std::lround(seconds));
    left = fmt::format("{}:{:02}", whole / 60, whole % 60);
  }
  const double gameHours = p.gameSeconds / 3600.0;
  const std::string cpu = gameHours > 0.0
                              ? fmt::format("{:.0f} CPU-s per game h", p.cpuSeconds / gameHours)
                              : std::string("-- CPU-s per game h");
  const std::string figures = fmt::format(
      "{}/{} players  {:.1f}/{:.1f} game h  {}  {:.0f} s so far  {} left", p.playersDone, p.players,
      gameHours, p.gameSecondsTotal / 3600.0, cpu, p.wallSeconds, left);
  if (width <= 0) return figures;
  // done lies within 0 to 1, so the count of dots cannot go negative: 0.5 of 30 gives 15 and 15.
  const int filled = static_cast<int>(std::lround(done * width));
  return fmt::format("[{}{}] {}", std::string(static_cast<std::size_t>(filled), '#'),
                     std::string(static_cast<std::size_t>(width - filled), '.'), figures);
}

void ProgressBar::Show(const StudyProgress& progress) {
  if (quiet_) return;
  if (terminal_) {
    // The escape code clears to the end of the line, so a shorter line leaves no tail of a longer
    // one.
    std::fprintf(out_, "\r%s\x1b[K", Line(progress, 30).c_str());
  } else {
    if (progress.wallSeconds < lastPlain_ + kPlainEverySeconds) return;
    lastPlain_ = progress.wallSeconds;
    std::fprintf(out_, "kestrix-sim: %s\n", Line(progress, 0).c_str());
  }
  std::fflush(out_);
}

void ProgressBar::Finish(const StudyProgress& progress) {
  if (quiet_) return;
  if (terminal_)
    std::fprintf(out_, "\r%s\x1b[K\n", Line(progress, 30).c_str());
  else
    std::fprintf(out_, "kestrix-sim: %s\n", Line(progress, 0).c_str());
  std::fflush(out_);
}

}  // namespace kx::sim
