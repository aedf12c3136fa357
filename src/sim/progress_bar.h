// The study's progress. On a terminal: one line redrawn in place (players done, game hours
// played, CPU seconds per game hour, time left). Elsewhere (CI, nohup, a pipe to tee): the
// same figures as a plain line every kPlainEverySeconds, and a last one at the end.
//
// Time left comes from what the run has measured so far: the CPU seconds its players took
// per game hour, times the game hours left, spread over as many cores as the run has been
// getting (its CPU over its wall time) but never more than the players left to play, so the
// last few players' tail is counted as the slow stretch it is.
#pragma once

#include <cstdio>
#include <string>

#include "sim/study.h"

namespace kx::sim {

class ProgressBar {
 public:
  static constexpr double kPlainEverySeconds = 5.0;

  // `quiet`: draws nothing at all. `terminal`: whether `out` is a terminal (found out by the
  // caller, so a test can choose).
  ProgressBar(std::FILE* out, bool quiet, bool terminal);
  // For `out` as it is.
  ProgressBar(std::FILE* out, bool quiet);
  void Show(const StudyProgress& progress);
  // Ends the line (terminal) or writes the last plain line.
  void Finish(const StudyProgress& progress);
  // The bar's line (width 0: the plain line, no bar), for tests.
  static std::string Line(const StudyProgress& progress, int width);
  // Wall seconds left by the measure above; below 0 while nothing has been measured.
  static double SecondsLeft(const StudyProgress& progress);

 private:
  std::FILE* out_;
  bool quiet_;
  bool terminal_;
  double lastPlain_ = -1e9;  // wall seconds of the last plain line
};

}  // namespace kx::sim
