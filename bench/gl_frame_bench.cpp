// One drawn frame of the game in its window, under whatever GL the display offers (Mesa's
// software GL under Xvfb in CI): the 90-note floor of full_floor.h, every particle effect of
// the scene playing, the HUD, at 540x960. The frame is finished (FinishDrawing) inside the
// measurement, so the wall time holds the rasterising too.
//   BM_DrawnFrame/thread_cpu:   the main thread's CPU time per frame (the benchmark's CPU).
//   BM_DrawnFrame/process_cpu:  every thread's CPU time per frame: with software GL the
//                               rasteriser's worker threads do the pixel work.
// Each in two forms: /every_effect plays every effect of the scene at once, each note's
// gold-time sparkle included (a worst case no play reaches); /floor_effects plays the floor's
// own (money and star rains, the counter machine's bursts) and leaves the notes' sparkles out.
// Skipped without a display. The budget is 8 ms of CPU time a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "floor/banknote.h"
#include "full_floor.h"
#include "platform/gl/window_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/picture_book.h"
#include "platform/window/window.h"

namespace {

using kx::bench::FullFloor;
using kx::bench::kFrame;

void BM_DrawnFrame(benchmark::State& state) {
  kx::window::WindowOptions options;
  options.hidden = true;
  options.highDpi = false;
  options.vsync = false;
  kx::window::WindowOpening opening = kx::window::Window::Open(options);
  if (!opening.window) {
    state.SkipWithError(("no display: " + opening.error).c_str());
    return;
  }
  FullFloor floor(kx::scene::SceneServices::ArtPainting::Now);
  std::string error;
  auto renderer =
      kx::render::gl::CreateWindowRenderer(floor.engine, opening.window->drawableSize(), error);
  if (!renderer) {
    state.SkipWithError(("no renderer: " + error).c_str());
    return;
  }
  floor.engine.AddSystem(*renderer);
  floor.engine.input().SetScreenSize(opening.window->drawableSize());
  std::vector<kx::render::ParticleSystem*> effects;
  floor.engine.FindObjectsOfType(effects, /*includeInactive=*/false);
  const bool everyEffect = state.range(0) != 0;
  std::erase_if(effects, [everyEffect](kx::render::ParticleSystem* effect) {
    return !everyEffect && effect->gameObject().GetComponentInParent<Kestrix::Dollar>() != nullptr;
  });
  for (kx::render::ParticleSystem* effect : effects) {
    effect->loop = true;
    effect->Play(false);
  }
  floor.Run(1.0f);  // textures uploaded, effects under way

  std::vector<double> samples;
  samples.reserve(1 << 14);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    floor.engine.Step(kFrame);
    kx::render::gl::FinishDrawing();
    samples.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
  }
  state.counters["notes"] = static_cast<double>(floor.wallet->listDollars.size());
  state.counters["effects"] = static_cast<double>(effects.size());
  double pictureBytes = 0.0;
  if (const auto* book = kx::render::PictureBook::Find(floor.engine))
    book->ForEach([&](const std::string&, const kx::render::Picture& picture) {
      pictureBytes += static_cast<double>(picture.rgba.size());
    });
  state.counters["pictures_MiB"] = pictureBytes / (1024.0 * 1024.0);
  floor.engine.RemoveSystem(*renderer);
}
BENCHMARK(BM_DrawnFrame)
    ->Name("BM_DrawnFrame/thread_cpu/every_effect")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnFrame)
    ->Name("BM_DrawnFrame/thread_cpu/floor_effects")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnFrame)
    ->Name("BM_DrawnFrame/process_cpu/every_effect")
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnFrame)
    ->Name("BM_DrawnFrame/process_cpu/floor_effects")
    ->Arg(0)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
