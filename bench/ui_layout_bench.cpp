// Per-frame UI layout costs: laying out a wrapped, best-fitted dialog message and an outlined
// HUD label with the real font, and gathering a HUD of sliced panels, radial timers, masked
// banner and labels into the frame's draw list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/gl/draw_list.h"
#include "platform/gl/text_atlas.h"
#include "platform/gl/ui_geometry.h"
#include "platform/ui/ui.h"

namespace {

using kx::engine::GameObject;
using kx::engine::Vec2;
using kx::render::gl::GlyphQuad;
using kx::render::gl::PixelRect;
using kx::render::gl::TextAtlas;
using kx::render::gl::TextStyle;

// The two literals join into one string with no line break in it, so every break in the laid-out
// text has to come from wrapping.
const char* const kMessage =
    "Congratulations! You have unlocked a brand new currency slot. Every 20 notes in a slot "
    "run the counter machine, which pays a bonus on top of the notes' value.";

void BM_LayOutWrappedBestFitMessage(benchmark::State& state) {
  TextAtlas atlas;
  std::string error;
  // Without the font there is nothing to measure, so the benchmark reports the error and returns
  // before its timed loop starts.
  if (!atlas.Open(kx::render::gl::kDefaultFontPath, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<GlyphQuad> quads;
  // Reserved outside the loop and only cleared inside it: clear() keeps the capacity, so up to 512
  // quads are appended without the vector's own growth entering the timing.
  quads.reserve(512);
  const PixelRect box{45, 110, 390, 240};
  const TextStyle style{40, 10, true};
  for (auto _ : state) {
    quads.clear();
    benchmark::DoNotOptimize(
        atlas.Layout(kMessage, style, box, kx::ui::TextAlignment::MiddleCenter, quads));
  }
}
BENCHMARK(BM_LayOutWrappedBestFitMessage);

void BM_LayOutPlainLabel(benchmark::State& state) {
  TextAtlas atlas;
  std::string error;
  if (!atlas.Open(kx::render::gl::kDefaultFontPath, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<GlyphQuad> quads;
  quads.reserve(64);
  for (auto _ : state) {
    quads.clear();
    atlas.Layout("$1.23K", 48, {0, 0, 300, 60}, kx::ui::TextAlignment::MiddleCenter, quads);
    benchmark::DoNotOptimize(quads.data());
  }
}
BENCHMARK(BM_LayOutPlainLabel);

// A HUD: 20 sliced panels with a label each, 2 radial timers, a masked scrolling banner.
void BM_GatherStyledHud(benchmark::State& state) {
  kx::engine::Engine engine;
  engine.input().SetScreenSize({540, 960});
  GameObject& canvas = engine.CreateObject("canvas");
  canvas.AddComponent<kx::ui::Canvas>();
  auto box = [&](GameObject& parent, Vec2 corner, Vec2 size) -> GameObject& {
    GameObject& o = engine.CreateObject("w", &parent);
    o.AddComponent<kx::ui::UIRect>().Place({0, 0}, corner, size, {0, 0});
    return o;
  };
  for (int i = 0; i < 20; ++i) {
    GameObject& panel =
        box(canvas, {40.0f + (i % 4) * 250.0f, 200.0f + (i / 4) * 300.0f}, {220, 120});
    auto& image = panel.AddComponent<kx::ui::UIImage>();
    image.sprite = "panel";
    image.imageType = kx::ui::ImageType::Sliced;
    image.border = kx::ui::SliceBorder::All(28);
    auto& button = panel.AddComponent<kx::ui::UIButton>();
    button.targetGraphic = &image;
    auto& label = box(panel, {0, 0}, {220, 120}).AddComponent<kx::ui::UIText>();
    label.text = "Claim";
    label.effect = kx::ui::TextEffect::Outline;
  }
  for (int i = 0; i < 2; ++i) {
    auto& timer =
        box(canvas, {100.0f + i * 700.0f, 1600}, {200, 200}).AddComponent<kx::ui::UIImage>();
    timer.fillMethod = kx::ui::FillMethod::Radial360;
    timer.SetFillAmount(0.4f);
  }
  GameObject& strip = box(canvas, {0, 0}, {1080, 60});
  strip.AddComponent<kx::ui::UIRectMask>();
  box(strip, {-300, 0}, {1600, 60}).AddComponent<kx::ui::UIText>().text =
      "Tap a note to send it to its slot.";
  kx::render::gl::DrawList list;
  for (auto _ : state) {
    kx::render::gl::GatherScene(engine, {540, 960}, list);
    benchmark::DoNotOptimize(list.ui.data());
  }
}
BENCHMARK(BM_GatherStyledHud);

void BM_SliceAndFan(benchmark::State& state) {
  std::vector<kx::render::gl::UIQuad> quads;
  std::vector<kx::render::gl::UIPoint> fan;
  quads.reserve(16);
  fan.reserve(32);
  for (auto _ : state) {
    quads.clear();
    fan.clear();
    kx::render::gl::SliceQuads({10, 10, 300, 80}, {14, 14, 14, 14}, {}, {0.1f, 0.1f, 0.1f, 0.1f},
                               quads);
    kx::render::gl::RadialFan({10, 10, 100, 100}, {}, 0.7f, false, fan);
    benchmark::DoNotOptimize(quads.data());
    benchmark::DoNotOptimize(fan.data());
  }
}
BENCHMARK(BM_SliceAndFan);

}  // namespace
