// One frame of the whole game scene with 90 notes lying on the floor: physics, the wallet at
// its cap, the slots, the HUD's per-frame update, the animators and effects of every object,
// the tap router and the observer. The scene is built as the game builds it, started, and
// filled by a fast wallet until the cap holds and the pile has settled.
//
// Besides the mean per frame it reports the median and 99th percentile of single frames
// (p50_us, p99_us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "full_floor.h"

namespace {

using kx::bench::FullFloor;
using kx::bench::kFrame;

void BM_FrameWithNinetyNotes(benchmark::State& state) {
  FullFloor floor;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    floor.engine.Step(kFrame);
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
  }
  state.counters["notes"] = static_cast<double>(floor.wallet->listDollars.size());
}
BENCHMARK(BM_FrameWithNinetyNotes)->Unit(benchmark::kMicrosecond);

}  // namespace
