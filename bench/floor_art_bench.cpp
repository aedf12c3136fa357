// Painting the floor's pictures: one wallet level's floor look, and the wallet, trays, machine
// and effect pictures together. All of it is painted once per run, behind the first frames.
#include <benchmark/benchmark.h>

#include "scene/art/art.h"

namespace {

void BM_PaintFloorLook(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(kx::scene::art::PaintFloorLook(level));
}
BENCHMARK(BM_PaintFloorLook)
    ->DenseRange(0, kx::scene::art::kFloorLookCount - 1)
    ->Unit(benchmark::kMillisecond);

void BM_PaintFloorThings(benchmark::State& state) {
  for (auto _ : state) {
    kx::render::PictureBook book;
    kx::scene::art::PaintFloorThings(book);
    benchmark::DoNotOptimize(book.size());
  }
}
BENCHMARK(BM_PaintFloorThings)->Unit(benchmark::kMillisecond);

}  // namespace
