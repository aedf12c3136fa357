// Frame-time statistics of a run: every frame's wall-clock duration, summarised at the end.
#pragma once

#include <cstddef>
#include <vector>

namespace kx::app {

struct FrameTimeSummary {
  std::size_t frames = 0;
  double meanMs = 0.0;
  double minMs = 0.0;
  double medianMs = 0.0;
  double p95Ms = 0.0;
  double p99Ms = 0.0;
  double maxMs = 0.0;
};

class FrameStats {
 public:
  // Reserves room for the expected number of frames so recording never allocates mid-run.
  explicit FrameStats(std::size_t expectedFrames = 0) { samples_.reserve(expectedFrames); }
  void Record(double milliseconds) { samples_.push_back(milliseconds); }
  std::size_t Count() const { return samples_.size(); }
  FrameTimeSummary Summarise() const;

 private:
  std::vector<double> samples_;
};

}  // namespace kx::app
