#include "sim/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace kx::sim {

ProgressBar::ProgressBar(std::FILE* out, bool quiet)
    : out_(out), quiet_(quiet), terminal_(isatty(fileno(out)) != 0) {}

std::string ProgressBar::Line(const StudyProgress& p, int width) {
  const double done =
      p.gameSecondsTotal > 0.0 ? std::clamp(p.gameSeconds / p.gameSecondsTotal, 0.0, 1.0) : 1.0;
  const int filled = static_cast<int>(std::lround(done * width));
  const double speed = p.wallSeconds > 0.0 ? p.gameSeconds / p.wallSeconds : 0.0;
  std::string left = "--:--";
  if (speed > 0.0) {
    const auto seconds = static_cast<long>((p.gameSecondsTotal - p.gameSeconds) / speed);
    left = fmt::format("{}:{:02}", seconds / 60, seconds % 60);
  }
  return fmt::format("[{}{}] {}/{} players  {:.1f}/{:.1f} game h  {:.0f}x real time  {} left",
                     std::string(static_cast<std::size_t>(filled), '#'),
                     std::string(static_cast<std::size_t>(width - filled), '.'), p.playersDone,
                     p.players, p.gameSeconds / 3600.0, p.gameSecondsTotal / 3600.0, speed, left);
}

void ProgressBar::Show(const StudyProgress& progress) {
  if (quiet_ || !terminal_) return;
  std::fprintf(out_, "\r%s\x1b[K", Line(progress, 30).c_str());
  std::fflush(out_);
}

void ProgressBar::Finish(const StudyProgress& progress) {
  if (quiet_) return;
  if (terminal_)
    std::fprintf(out_, "\r%s\x1b[K\n", Line(progress, 30).c_str());
  else
    std::fprintf(out_, "%s\n", Line(progress, 30).c_str());
  std::fflush(out_);
}

}  // namespace kx::sim
