// Frame-time statistics of a run: every frame's wall-clock duration, summarised at the end.
//
// Memory is a fixed budget whatever the run's length: count, sum, minimum and maximum are
// exact; the median and the percentiles come from up to kMaxSamples frames (every frame while
// the run has no more, a uniform random sample of them after that), so a run of a billion
// frames needs no more room than one of a minute.
#pragma once

#include <cstddef>
#include <cstdint>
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
  static constexpr std::size_t kMaxSamples = std::size_t{1} << 16;

  // Reserves room for the expected number of frames (at most kMaxSamples) so recording never
  // allocates mid-run.
  explicit FrameStats(std::size_t expectedFrames = 0);
  void Record(double milliseconds);
  std::size_t Count() const { return static_cast<std::size_t>(count_); }
  // Frames kept for the percentiles (at most kMaxSamples).
  std::size_t SamplesKept() const { return samples_.size(); }
  FrameTimeSummary Summarise() const;

 private:
  std::vector<double> samples_;
  std::uint64_t count_ = 0;
  double sum_ = 0.0;
  double min_ = 0.0;
  double max_ = 0.0;
  std::uint64_t random_ = 0x9E3779B97F4A7C15ull;  // the sample's own source: runs stay replayable
};

}  // namespace kx::app
