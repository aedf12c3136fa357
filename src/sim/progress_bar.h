// The study's progress on a terminal: one line redrawn in place (players done, game hours
// played, speed against real time, time left); a plain last line when the output is not a
// terminal.
#pragma once

#include <cstdio>

#include "sim/study.h"

namespace kx::sim {

class ProgressBar {
 public:
  // `quiet`: draws nothing at all.
  ProgressBar(std::FILE* out, bool quiet);
  void Show(const StudyProgress& progress);
  // Ends the line (terminal) or writes the one summary line (not a terminal).
  void Finish(const StudyProgress& progress);
  // The line as drawn, for tests.
  static std::string Line(const StudyProgress& progress, int width);

 private:
  std::FILE* out_;
  bool quiet_;
  bool terminal_;
};

}  // namespace kx::sim
