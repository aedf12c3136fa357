// UI costs per tap: hit testing a screen the size of the game's (a HUD and fourteen dialog
// roots, most of them hidden) and routing a tap that falls through to the floor.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace {

using kx::engine::GameObject;
using kx::engine::Vec2;

// A HUD of 30 widgets and 14 dialogs of 25 widgets each; only the HUD and one dialog shown.
void BuildScreens(kx::engine::Engine& engine) {
  engine.input().SetScreenSize({1080, 1920});
  GameObject& canvasObject = engine.CreateObject("canvas");
  canvasObject.AddComponent<kx::ui::Canvas>();
  auto widget = [&](GameObject& parent, int i, bool button) {
    GameObject& o = engine.CreateObject("w" + std::to_string(i), &parent);
    o.AddComponent<kx::ui::UIRect>().Place({0, 0}, {40.0f + (i % 10) * 100.0f, 100.0f + i * 30.0f},
                                           {90, 60});
    o.AddComponent<kx::ui::UIImage>();
    if (button) o.AddComponent<kx::ui::UIButton>();
  };
  GameObject& hud = engine.CreateObject("hud", &canvasObject);
  for (int i = 0; i < 30; ++i) widget(hud, i, i % 3 == 0);
  for (int d = 0; d < 14; ++d) {
    GameObject& dialog = engine.CreateObject("dialog" + std::to_string(d), &canvasObject);
    dialog.AddComponent<kx::ui::UIGroup>();
    for (int i = 0; i < 25; ++i) widget(dialog, i, i % 4 == 0);
    dialog.SetActive(d == 3);
  }
}

void BM_HitTestMissingEveryWidget(benchmark::State& state) {
  kx::engine::Engine engine;
  BuildScreens(engine);
  kx::ui::HitTester tester;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tester.Test(engine, {1070, 10}, {1080, 1920}));
  }
}
BENCHMARK(BM_HitTestMissingEveryWidget);

void BM_RouteTapToTheFloor(benchmark::State& state) {
  kx::engine::Engine engine;
  BuildScreens(engine);
  GameObject& cameraObject = engine.CreateObject("camera");
  cameraObject.SetTag(kx::render::Camera::kMainCameraTag);
  cameraObject.AddComponent<kx::render::Camera>();
  GameObject& floor = engine.CreateObject("floor");
  auto& router = engine.CreateObject("router").AddComponent<kx::ui::TapRouter>();
  router.picker = [&](const kx::render::Ray&, float) { return &floor; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(router.Route({1070, 10}));
  }
}
BENCHMARK(BM_RouteTapToTheFloor);

}  // namespace
