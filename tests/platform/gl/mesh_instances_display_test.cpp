// Meshes drawn as instances in a real (hidden) window: each instance keeps its own place,
// turn, size and colour although its mesh and picture share one draw call with others, the
// depth test still decides between interleaved kinds, and see-through meshes blend in the
// order they came. Needs an X display (run the tests under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include "gl_window_test.h"

#include <cstdlib>

#include "platform/gl/gl_renderer.h"
#include "platform/render/camera.h"

namespace kx::render::gl {
namespace {

using engine::Vec3;

struct Pixel {
  int r, g, b;
};

class MeshInstancesDisplay : public GlWindowTest {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  MeshInstancesDisplay() : GlWindowTest(kWidth, kHeight) {}

  void SetUp() override {
    GlWindowTest::SetUp();
    if (!Ready()) return;
    engine::GameObject& cameraObject = engine.CreateObject("camera");
    cameraObject.SetTag(Camera::kMainCameraTag);
    cameraObject.transform.localPosition = {0, 0, -10};  // looking along +Z at the origin
    camera = &cameraObject.AddComponent<Camera>();
  }

  MeshRenderer& Add(MeshKind kind, Vec3 position, Color color, Vec3 scale = Vec3(1.0f)) {
    engine::GameObject& object = engine.CreateObject("mesh");
    object.transform.localPosition = position;
    object.transform.localScale = scale;
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = kind;
    renderer.SetSharedMaterial(MakeMaterial("plain", {}, color));
    return renderer;
  }

  Pixel Seen(Vec3 world) {
    const Vec3 screen = camera->WorldToScreenPoint(world);
    const auto x = static_cast<std::size_t>(screen.x);
    const auto y = static_cast<std::size_t>(screen.y);
    const std::size_t i = (y * static_cast<std::size_t>(frame.width) + x) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }

  void Draw() {
    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(renderer->ReadFrame(frame));
  }

  Camera* camera = nullptr;
  FrameImage frame;
};

TEST_F(MeshInstancesDisplay, InterleavedKindsEachShowTheirOwnPlaceAndColour) {
  if (!Ready()) return;
  // Boxes and quads alternate along a row, red, green and blue in turn, so every run of one
  // kind holds instances of every colour and the two kinds' draws interleave.
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int i = 0; i < 6; ++i)
    Add(i % 2 == 0 ? MeshKind::Box : MeshKind::Quad, {-5.0f + 2.0f * static_cast<float>(i), 0, 0},
        colours[i % 3]);
  Draw();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Pixel p = Seen({-5.0f + 2.0f * static_cast<float>(i), 0, 0});
    const int want[3] = {i % 3 == 0, i % 3 == 1, i % 3 == 2};
    const int channel[3] = {p.r, p.g, p.b};
    for (int c = 0; c < 3; ++c) {
      if (want[c])
        EXPECT_GT(channel[c], 60);
      else
        EXPECT_EQ(channel[c], 0);
    }
  }
  EXPECT_EQ(Seen({-4, 1.5f, 0}).r + Seen({-4, 1.5f, 0}).g + Seen({-4, 1.5f, 0}).b, 0)
      << "between and above the row is the clear colour";
}

TEST_F(MeshInstancesDisplay, TheNearerOfTwoKindsHidesTheFartherWhicheverCameFirst) {
  if (!Ready()) return;
  Add(MeshKind::Quad, {-2, 0, 0}, {1, 0, 0, 1}, Vec3(3.0f));  // red quad, far
  Add(MeshKind::Box, {-2, 0, -2}, {0, 1, 0, 1});              // green box in front of it
  Add(MeshKind::Box, {2, 0, 0}, {0, 0, 1, 1}, Vec3(2.5f));    // blue box, far
  Add(MeshKind::Quad, {2, 0, -2}, {1, 0, 0, 1});              // red quad in front of it
  Draw();
  const Pixel left = Seen({-2, 0, -2});
  EXPECT_GT(left.g, 60);
  EXPECT_EQ(left.r, 0);
  const Pixel right = Seen({2, 0, -2});
  EXPECT_GT(right.r, 60);
  EXPECT_EQ(right.b, 0);
  EXPECT_GT(Seen({-2, 1.2f, 0}).r, 60) << "the far quad shows round the box";
}

TEST_F(MeshInstancesDisplay, SeeThroughMeshesBlendInTheOrderTheyCame) {
  if (!Ready()) return;
  // Two half-clear quads over each other, red then blue, and beside them blue then red: the
  // one drawn last shows stronger.
  Add(MeshKind::Quad, {-2, 0, 0}, {1, 0, 0, 0.5f}, Vec3(2.0f));
  Add(MeshKind::Quad, {-2, 0, -1}, {0, 0, 1, 0.5f}, Vec3(2.0f));
  Add(MeshKind::Quad, {2, 0, -1}, {0, 0, 1, 0.5f}, Vec3(2.0f));
  Add(MeshKind::Quad, {2, 0, 0}, {1, 0, 0, 0.5f}, Vec3(2.0f));
  Add(MeshKind::Box, {0, 2, 0}, {0, 1, 0, 0.0f});  // fully clear: not drawn
  Draw();
  const Pixel left = Seen({-2, 0, 0});
  EXPECT_GT(left.b, left.r);
  EXPECT_GT(left.r, 0);
  const Pixel right = Seen({2, 0, 0});
  EXPECT_GT(right.r, right.b);
  EXPECT_GT(right.b, 0);
  const Pixel clear = Seen({0, 2, 0});
  EXPECT_EQ(clear.r + clear.g + clear.b, 0);
}

}  // namespace
}  // namespace kx::render::gl
