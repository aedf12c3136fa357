// Frame times of a benchmark's loop, one sample a step, reported as the median and the 99th
// percentile next to Google Benchmark's mean (a landing pile's frames are anything but even).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kx::bench {

class FrameSamples {
 public:
  FrameSamples() { samples_.reserve(1 << 16); }

  // Times one call of `step` in microseconds, keeps the figure and answers it.
  template <typename Step>
  double Time(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    samples_.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    return samples_.back();
  }

  // Puts "p50_us" and "p99_us" into the benchmark's counters.
  void Report(benchmark::State& state) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    state.counters["p50_us"] = samples_[samples_.size() / 2];
    state.counters["p99_us"] = samples_[samples_.size() * 99 / 100];
  }

 private:
  std::vector<double> samples_;
};

}  // namespace kx::bench
