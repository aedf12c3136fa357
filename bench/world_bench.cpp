// The world pass's CPU side for one frame of the full floor (90 notes with their shadows,
// the slot labels) while every rain plays (six money rains and the star rain, the heaviest
// particle load the game shows): the scene walk and the vertex build, without GL.
#include <benchmark/benchmark.h>

#include <string_view>

#include "full_floor.h"
#include "platform/gl/world_batch.h"
#include "platform/render/camera.h"

namespace {

using kx::bench::FullFloor;
using kx::bench::kFrame;

class AnyPicture final : public kx::render::gl::PictureSource {
 public:
  kx::render::gl::WorldPicture Find(std::string_view name) override {
    return {static_cast<std::uint32_t>(name.size()), 2.0f};
  }
};

void BM_WorldPassVerticesWithEveryRain(benchmark::State& state) {
  FullFloor floor;
  auto& manager = *floor.engine.FindObjectOfType<Kestrix::KestrixManager>(true);
  if (manager.starRainEffect) manager.starRainEffect->Play();
  for (auto& rain : manager.moneyRainEffect)
    if (rain) rain->Play();
  floor.Run(2.5f);  // the rains at their fullest
  const kx::render::Camera* camera = kx::render::Camera::MainOf(floor.engine);
  if (!camera) {
    state.SkipWithError("no camera in the scene");
    return;
  }
  kx::render::gl::TextAtlas atlas;
  std::string error;
  if (!atlas.Open(kx::render::gl::kDefaultFontPath, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  AnyPicture pictures;
  kx::render::gl::WorldList list;
  kx::render::gl::WorldBatch batch;
  const kx::engine::Vec2 pixels{540.0f, 960.0f};
  const auto view = kx::render::gl::WorldView::Of(*camera, pixels.y);
  for (auto _ : state) {
    kx::render::gl::GatherWorld(floor.engine, list);
    batch.Build(list, view, atlas, pictures);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  state.counters["quads"] = static_cast<double>(batch.vertices().size() / 6);
  state.counters["runs"] = static_cast<double>(batch.runs().size());
  state.counters["shadows"] = static_cast<double>(list.shadows.size());
}
BENCHMARK(BM_WorldPassVerticesWithEveryRain)->Unit(benchmark::kMicrosecond);

}  // namespace
