// The UI pass in a real (hidden) window: a sliced picture keeps its border's width, a radial
// fill sweeps the right way, a mask cuts with the scissor where it should, an outline shows,
// an effect on a UI object shows over its canvas and under the canvases above.
// Needs an X display (run the tests under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include "gl_window_test.h"

#include <cstdlib>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace kx::render::gl {
namespace {

using engine::GameObject;
using engine::Vec2;

struct Pixel {
  int r, g, b;
};

class UIPassDisplay : public GlWindowTest {
 protected:
  static constexpr int kWidth = 540;  // half the reference canvas: scale 0.5
  static constexpr int kHeight = 960;
  UIPassDisplay() : GlWindowTest(kWidth, kHeight) {}

  void SetUp() override {
    GlWindowTest::SetUp();
    if (!Ready()) return;
    canvas = &engine.CreateObject("canvas");
    canvas->AddComponent<ui::Canvas>();
  }
  // A box with its bottom-left corner at `corner` (reference units) of its parent.
  GameObject& Box(const char* name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject(name, parent ? parent : canvas);
    o.AddComponent<ui::UIRect>().Place({0, 0}, corner, size, {0, 0});
    return o;
  }
  ui::UIImage& Image(const char* name, Vec2 corner, Vec2 size, Color color,
                     GameObject* parent = nullptr) {
    auto& image = Box(name, corner, size, parent).AddComponent<ui::UIImage>();
    image.color = color;
    return image;
  }
  Pixel At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }
  bool Is(int x, int y, int r, int g, int b) const {
    const Pixel p = At(x, y);
    return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
  }
  void Draw() {
    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(renderer->ReadFrame(frame));
  }

  GameObject* canvas = nullptr;
  FrameImage frame;
};

TEST_F(UIPassDisplay, ASlicedFrameKeepsItsBorderWidthAtAnySize) {
  // A 32 × 32 picture: an 8-pixel red frame round a green middle.
  Picture picture{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool frameEdge = x < 8 || y < 8 || x >= 24 || y >= 24;
      std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * 32 + x) * 4];
      p[0] = frameEdge ? 255 : 0;
      p[1] = frameEdge ? 0 : 255;
      p[2] = 0;
    }
  ASSERT_TRUE(engine.CreateObject("art").AddComponent<PictureBook>().Add("frame", picture));
  // Reference (0, 960) 1000 × 400: pixels (0, 280)-(500, 480). Border 8 picture pixels at
  // 2.5 reference units each: 10 drawable pixels.
  ui::UIImage& panel = Image("panel", {0, 960}, {1000, 400}, Color::White());
  panel.sprite = "frame";
  panel.imageType = ui::ImageType::Sliced;
  panel.border = ui::SliceBorder::All(8);
  panel.borderScale = 2.5f;
  Draw();
  EXPECT_TRUE(Is(4, 380, 255, 0, 0)) << "the left edge, 10 pixels wide";
  // (The picture is filtered: a few pixels past the border blend its edge.)
  EXPECT_TRUE(Is(30, 380, 0, 255, 0)) << "stretched whole, the edge would be 125 wide";
  EXPECT_TRUE(Is(495, 284, 255, 0, 0)) << "the top-right corner";
  EXPECT_TRUE(Is(250, 474, 255, 0, 0)) << "the bottom edge";
  EXPECT_TRUE(Is(250, 460, 0, 255, 0));
}

TEST_F(UIPassDisplay, RadialFillsSweepClockwiseFromTheTopOrBackWhenReversed) {
  // Reference (0, 1120) 800 × 800: pixels (0, 0)-(400, 400), centre (200, 200).
  ui::UIImage& pie = Image("pie", {0, 1120}, {800, 800}, {1, 1, 0, 1});
  pie.fillMethod = ui::FillMethod::Radial360;
  pie.SetFillAmount(0.25f);
  Draw();
  EXPECT_TRUE(Is(300, 100, 255, 255, 0)) << "clockwise: the top-right quarter";
  EXPECT_TRUE(Is(100, 100, 0, 0, 0));
  EXPECT_TRUE(Is(300, 300, 0, 0, 0));
  pie.fillReversed = true;
  Draw();
  EXPECT_TRUE(Is(100, 100, 255, 255, 0)) << "anticlockwise: the top-left quarter";
  EXPECT_TRUE(Is(300, 100, 0, 0, 0));
  pie.SetFillAmount(0.6f);
  pie.fillReversed = false;
  Draw();
  EXPECT_TRUE(Is(300, 300, 255, 255, 0));
  EXPECT_TRUE(Is(150, 395, 255, 255, 0)) << "just past the half, below the centre";
  EXPECT_TRUE(Is(20, 250, 0, 0, 0)) << "not yet the left";
}

TEST_F(UIPassDisplay, AMaskCutsItsChildrenAtItsEdgesAndAnOutlineShowsRoundItsText) {
  // The strip: reference (200, 0) 400 × 200, pixels x 100-300, y 860-960.
  GameObject& strip = Box("strip", {200, 0}, {400, 200});
  strip.AddComponent<ui::UIRectMask>();
  Image("wide", {-200, 0}, {1000, 200}, {0, 0, 1, 1}, &strip);  // pixels x 0-500
  Image("outside", {0, 1800}, {100, 100}, {0, 1, 0, 1});        // not under the mask
  ui::UIText& label = Box("label", {0, 1200}, {1080, 300}).AddComponent<ui::UIText>();
  label.text = "OK";
  label.fontSize = 200;
  label.color = {1, 1, 1, 1};
  label.effect = ui::TextEffect::Outline;
  label.effectColor = {1, 0, 0, 1};
  label.effectDistance = {6, 6};
  Draw();
  EXPECT_TRUE(Is(200, 910, 0, 0, 255)) << "inside the strip";
  EXPECT_TRUE(Is(50, 910, 0, 0, 0)) << "cut off left of the strip";
  EXPECT_TRUE(Is(400, 910, 0, 0, 0)) << "cut off right of the strip";
  EXPECT_TRUE(Is(20, 20, 0, 255, 0)) << "the mask's scissor does not reach other widgets";
  int white = 0, red = 0;
  for (int y = 210; y < 360; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (Is(x, y, 255, 255, 255)) ++white;
      if (Is(x, y, 255, 0, 0)) ++red;
    }
  EXPECT_GT(white, 500) << "the text";
  EXPECT_GT(red, 300) << "its outline";
}

TEST_F(UIPassDisplay, AUiEffectShowsOverItsCanvasAndUnderAnOpaqueImageOnAHigherCanvas) {
  // Blue dots one world unit (80 pixels) across, all on their emitter at the middle of their box.
  auto effectAt = [&](const char* name, Vec2 middle, GameObject* parent) {
    auto& effect = Box(name, middle - Vec2(50), {100, 100}, parent).AddComponent<ParticleSystem>();
    effect.emission.burstCount = 10;
    effect.emission.ratePerSecond = 0.0f;
    effect.emission.startSpeed = 0.0f;
    effect.emission.startSize = 1.0f;
    effect.emission.startColor = effect.emission.endColor = {0, 0, 1, 1};
    effect.Play();
  };
  Image("panel", {0, 0}, {1080, 1920}, {0, 1, 0, 1});
  effectAt("open", {270, 960}, nullptr);     // pixel (135, 480)
  effectAt("covered", {810, 960}, nullptr);  // pixel (405, 480)
  GameObject& card = engine.CreateObject("card");
  card.AddComponent<ui::Canvas>().sortOrder = 10;
  Image("right half", {540, 0}, {540, 1920}, {1, 0, 0, 1}, &card);
  effectAt("on the card", {810, 400}, &card);  // pixel (405, 760)
  Draw();
  EXPECT_TRUE(Is(135, 480, 0, 0, 255)) << "over its own canvas's panel";
  EXPECT_TRUE(Is(135, 300, 0, 255, 0)) << "the panel round it";
  EXPECT_TRUE(Is(405, 480, 255, 0, 0)) << "the higher canvas's image covers it";
  EXPECT_TRUE(Is(405, 760, 0, 0, 255)) << "an effect on the higher canvas shows over it";
}

}  // namespace
}  // namespace kx::render::gl
