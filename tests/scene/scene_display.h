// The game scene (as scene_fixture.h builds it) drawn by the GL renderer into a hidden window
// of a quarter of the reference portrait, for tests that look at the picture: regions come
// from the scene (world points through the camera), never from fixed pixels. Skipped without
// an X display (run under xvfb-run). The renderer goes before the window, whose GL context it
// needs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/frame_png.h"
#include "platform/render/camera.h"
#include "scene_fixture.h"
#include "support/hidden_window.h"

namespace kx::scene::testing_scene {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A rectangle of screen pixels (top left origin), x1 and y1 exclusive.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

class SceneDisplayTest : public SceneTest {
 protected:
  static constexpr int kWidth = test::HiddenWindow::kWidth;
  static constexpr int kHeight = test::HiddenWindow::kHeight;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    ASSERT_TRUE(display_.Open(error, kWidth, kHeight)) << error;
    ASSERT_TRUE(display_.DrawInto(engine, error)) << error;
  }
  void TearDown() override { display_.Close(); }

  bool Ready() const { return display_.ready(); }
  // The game started and the start's splash faded away, so the floor is seen.
  void StartGameAndSeeTheFloor() {
    StartGame();
    Run(0.5);
  }
  // The scene drawn as it stands now.
  render::FrameImage Draw() { return display_.Redraw(); }

  static Rgb At(const render::FrameImage& frame, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }
  // Pixels of `box` whose colour differs by more than `tolerance` in some channel.
  static int Differing(const render::FrameImage& a, const render::FrameImage& b, PixelBox box,
                       int tolerance) {
    int count = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.height); ++y)
      for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.width); ++x) {
        const Rgb p = At(a, x, y), q = At(b, x, y);
        if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
            std::abs(p.b - q.b) > tolerance)
          ++count;
      }
    return count;
  }
  // The screen box round world points as the main camera sees them.
  PixelBox ScreenBoxOf(const std::vector<engine::Vec3>& points) {
    const render::Camera& camera = *render::Camera::MainOf(engine);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const engine::Vec3& point : points) {
      const engine::Vec3 p = camera.WorldToScreenPoint(point);
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    return {static_cast<int>(std::ceil(minX)), static_cast<int>(std::ceil(minY)),
            static_cast<int>(std::floor(maxX)), static_cast<int>(std::floor(maxY))};
  }
  // Keeps a picture in the temporary folder for a look (with KESTRIX_KEEP_SCREENSHOTS set).
  static void Keep(const render::FrameImage& frame, const std::string& name) {
    if (!std::getenv("KESTRIX_KEEP_SCREENSHOTS")) return;
    std::string error;
    render::gl::WriteFramePng(
        frame, std::filesystem::temp_directory_path() / ("kestrix_" + name + ".png"), error);
  }

  test::HiddenWindow display_;
};

}  // namespace kx::scene::testing_scene
