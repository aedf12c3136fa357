// The GL renderer in a real (hidden) window: a lit box, a UI rectangle and a text reach the
// pixels. Needs an X display (run the tests under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include "gl_window_test.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/gl/frame_png.h"
#include "platform/gl/gl_renderer.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/window/window.h"

namespace kx::render::gl {
namespace {

using engine::Vec2;

struct Pixel {
  int r, g, b, a;
};

Pixel At(const FrameImage& frame, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2], frame.rgba[i + 3]};
}

bool Near(const Pixel& p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}

class GlRendererDisplay : public GlWindowTest {
 protected:
  static constexpr int kWidth = 270;  // a quarter of the reference canvas: scale 0.25
  static constexpr int kHeight = 480;
  GlRendererDisplay() : GlWindowTest(kWidth, kHeight) {}

  void BuildScene() {
    engine::GameObject& cameraObject = engine.CreateObject("camera");
    cameraObject.SetTag(Camera::kMainCameraTag);
    cameraObject.transform.localPosition = {0, 0, -5};  // looking along +Z at the origin
    cameraObject.AddComponent<Camera>();

    engine::GameObject& box = engine.CreateObject("box");
    box.transform.localEulerAngles = {20, 30, 0};
    box.AddComponent<MeshRenderer>().SetSharedMaterial(MakeMaterial("green", {}, {0, 1, 0, 1}));

    auto& canvas = engine.CreateObject("canvas").AddComponent<ui::Canvas>();
    engine::GameObject& rect = engine.CreateObject("rect", &canvas.gameObject());
    // Reference (80, 1600)-(480, 1800): pixels (20, 30)-(120, 80) at scale 0.25.
    rect.AddComponent<ui::UIRect>().Place({0, 0}, {80, 1600}, {400, 200}, {0, 0});
    rect.AddComponent<ui::UIImage>().color = {1, 0, 0, 1};

    engine::GameObject& label = engine.CreateObject("label", &canvas.gameObject());
    // Reference (0, 100)-(1080, 400): pixels y 380-455.
    label.AddComponent<ui::UIRect>().Place({0, 0}, {0, 100}, {1080, 300}, {0, 0});
    auto& text = label.AddComponent<ui::UIText>();
    text.text = "$1.5K \xE2\x82\xAC \xC2\xA5";
    text.fontSize = 160.0f;
    text.color = {1, 1, 1, 1};
  }
};

TEST_F(GlRendererDisplay, DrawsTheBoxTheRectangleAndTheTextIntoTheFrame) {
  BuildScene();
  engine.Step(1.0f / 60.0f);
  window->Present();
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);

  // The screenshot path end to end (kept only while the test runs).
  const std::filesystem::path shot = std::filesystem::temp_directory_path() /
                                     ("kestrix_gl_renderer_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(WriteFramePng(frame, shot, error)) << error;
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  std::filesystem::remove(shot);

  // The UI rectangle, where the canvas fit puts it, in its own colour.
  EXPECT_TRUE(Near(At(frame, 70, 55), 255, 0, 0));
  EXPECT_TRUE(Near(At(frame, 22, 32), 255, 0, 0));
  EXPECT_TRUE(Near(At(frame, 17, 55), 0, 0, 0)) << "left of the rectangle is the clear colour";
  EXPECT_TRUE(Near(At(frame, 123, 55), 0, 0, 0));
  // The box in the middle, green and lit: brighter than the ambient light alone.
  const Pixel middle = At(frame, kWidth / 2, kHeight / 2);
  EXPECT_EQ(middle.r, 0);
  EXPECT_GT(middle.g, 110);
  EXPECT_EQ(middle.b, 0);
  EXPECT_TRUE(Near(At(frame, 5, kHeight / 2), 0, 0, 0)) << "the box does not fill the frame";
  // The text: some white ink inside its box and none outside it.
  int inkInside = 0, inkOutside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Pixel p = At(frame, x, y);
      if (!(p.r > 200 && p.g > 200 && p.b > 200)) continue;
      (y >= 380 && y < 455 ? inkInside : inkOutside)++;
    }
  EXPECT_GT(inkInside, 200);
  EXPECT_EQ(inkOutside, 0);
  for (std::size_t i = 3; i < frame.rgba.size(); i += 4) ASSERT_EQ(frame.rgba[i], 255);
  EXPECT_EQ(renderer->framesDrawn(), 1u);
}

TEST_F(GlRendererDisplay, AResizedDrawableIsDrawnAtItsNewSize) {
  BuildScene();
  renderer->SetDrawableSize({100, 200});
  engine.input().SetScreenSize({100, 200});
  engine.Step(1.0f / 60.0f);
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));
  EXPECT_EQ(frame.width, 100);
  EXPECT_EQ(frame.height, 200);
  // Scale 100/1080 with 11 pixels of bar above the canvas: the rectangle spans about
  // (7, 22)-(44, 41).
  EXPECT_TRUE(Near(At(frame, 26, 31), 255, 0, 0));
  EXPECT_TRUE(Near(At(frame, 26, 18), 0, 0, 0));
}

TEST_F(GlRendererDisplay, FadedAndPartlyFilledImagesBlendOverWhatLiesBelow) {
  auto& canvas = engine.CreateObject("canvas").AddComponent<ui::Canvas>();
  auto image = [&](const char* name, Color color) -> ui::UIImage& {
    engine::GameObject& o = engine.CreateObject(name, &canvas.gameObject());
    // Reference (0, 0)-(1080, 400): pixels y 380-480, the whole width.
    o.AddComponent<ui::UIRect>().Place({0, 0}, {0, 0}, {1080, 400}, {0, 0});
    auto& img = o.AddComponent<ui::UIImage>();
    img.color = color;
    return img;
  };
  image("red", {1, 0, 0, 1});
  ui::UIImage& bar = image("blue bar", {0, 0, 1, 0.5f});
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.SetFillAmount(0.5f);
  engine.Step(1.0f / 60.0f);
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));
  EXPECT_TRUE(Near(At(frame, 60, 430), 128, 0, 128)) << "half blue over red on the filled half";
  EXPECT_TRUE(Near(At(frame, 200, 430), 255, 0, 0)) << "the unfilled half shows the red";
  EXPECT_TRUE(Near(At(frame, 60, 370), 0, 0, 0)) << "above the images";
}

}  // namespace
}  // namespace kx::render::gl
