// One frame of the whole game scene with 90 notes lying on the floor: physics, the wallet at
// its cap, the slots, the HUD's per-frame update, the animators and effects of every object,
// the tap router and the observer. The scene is built as the game builds it, started, and
// filled by a fast wallet until the cap holds and the pile has settled.
//
// Besides the mean per frame it reports the median and 99th percentile of single frames
// (p50_us, p99_us).
#include <benchmark/benchmark.h>

#include "frame_samples.h"
#include "full_floor.h"

namespace {

using kx::bench::FullFloor;
using kx::bench::kFrame;

void BM_FrameWithNinetyNotes(benchmark::State& state) {
  FullFloor floor;
  kx::bench::FrameSamples frames;
  for (auto _ : state) {
    frames.Time([&] { floor.engine.Step(kFrame); });
  }
  frames.Report(state);
  state.counters["notes"] = static_cast<double>(floor.wallet->listDollars.size());
}
BENCHMARK(BM_FrameWithNinetyNotes)->Unit(benchmark::kMicrosecond);

}  // namespace
