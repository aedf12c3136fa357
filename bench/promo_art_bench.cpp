// Painting the cross promotion's pictures (the HUD icon and the three posters of the shipped
// table), which the scene paints with the rest of its pictures, behind the first frames.
#include <benchmark/benchmark.h>

#include "online/global_config.h"
#include "scene/art/art.h"

namespace {

void BM_PaintCrossPromotionArt(benchmark::State& state) {
  kx::scene::art::Lettering lettering;
  (void)GlobalConfig::Table();  // read once, as the scene does
  for (auto _ : state) {
    kx::render::PictureBook book;
    kx::scene::art::PaintCrossPromotionArt(book, lettering);
    benchmark::DoNotOptimize(book.size());
  }
}
BENCHMARK(BM_PaintCrossPromotionArt)->Unit(benchmark::kMillisecond);

}  // namespace
