/*
 * Collects frame durations during a run and boils them down at the end. Record keeps exact totals
 * and a bounded set of samples; Summarise takes its percentiles from that set.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace kx::app {
namespace {

// Nearest-rank percentile of sorted samples.
double Percentile(const std::vector<double>& sorted, double fraction) {
  // An empty list must leave here: the clamp below needs a size of at least 1.
  if (sorted.empty()) return 0.0;
  // Ranks count from 1: with 10 samples, 0.5 gives rank 5 (index 4) and 0.95 gives 9.5, rounded up
  // to rank 10, the largest.
  const auto rank =
      static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameStats::FrameStats(std::size_t expectedFrames) {
  samples_.reserve(std::min(expectedFrames, kMaxSamples));
}

void FrameStats::Record(double milliseconds) {
  ++count_;
  sum_ += milliseconds;
  // The first frame sets both, or the minimum would stay at its initial 0.
  if (count_ == 1) {
    min_ = max_ = milliseconds;
  } else {
    min_ = std::min(min_, milliseconds);
    max_ = std::max(max_, milliseconds);
  }
  if (samples_.size() < kMaxSamples) {
    samples_.push_back(milliseconds);
    return;
  }
  // Reservoir sampling: frame n replaces a kept one with probability kMaxSamples / n.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 7;
  random_ ^= random_ << 17;
  // One draw settles both whether the frame is kept and which sample it replaces.
  const std::uint64_t slot = random_ % count_;
  if (slot < kMaxSamples) samples_[static_cast<std::size_t>(slot)] = milliseconds;
}

FrameTimeSummary FrameStats::Summarise() const {
  FrameTimeSummary summary;
  summary.frames = static_cast<std::size_t>(count_);
  if (count_ == 0) return summary;
  // Sorts a copy, so recording can go on afterwards.
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  summary.meanMs = sum_ / static_cast<double>(count_);
  summary.minMs = min_;
  summary.maxMs = max_;
  summary.medianMs = Percentile(sorted, 0.5);
  summary.p95Ms = Percentile(sorted, 0.95);
  summary.p99Ms = Percentile(sorted, 0.99);
  return summary;
}

}  // namespace kx::app
