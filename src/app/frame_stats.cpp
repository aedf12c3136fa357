#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kx::app {
namespace {

// Nearest-rank percentile of sorted samples.
double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameTimeSummary FrameStats::Summarise() const {
  FrameTimeSummary summary;
  summary.frames = samples_.size();
  if (samples_.empty()) return summary;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  summary.meanMs = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
  summary.minMs = sorted.front();
  summary.maxMs = sorted.back();
  summary.medianMs = Percentile(sorted, 0.5);
  summary.p95Ms = Percentile(sorted, 0.95);
  summary.p99Ms = Percentile(sorted, 0.99);
  return summary;
}

}  // namespace kx::app
