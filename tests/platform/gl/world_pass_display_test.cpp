// The world pass in a real (hidden) window: 3D texts, sprites and particles reach the pixels
// in their colours where the camera sees them, meshes in front hide them, and a blob shadow
// darkens the floor under its object. Needs an X display (run under xvfb-run); skipped
// without one.
#include <gtest/gtest.h>

#include "gl_window_test.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/render/camera.h"
#include "platform/window/window.h"

namespace kx::render::gl {
namespace {

struct Pixel {
  int r, g, b;
};

class WorldPassDisplay : public GlWindowTest {
 protected:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;
  WorldPassDisplay() : GlWindowTest(kWidth, kHeight) {}

  void CameraAt(engine::Vec3 position, engine::Vec3 euler) {
    engine::GameObject& o = engine.CreateObject("camera");
    o.SetTag(Camera::kMainCameraTag);
    o.transform.localPosition = position;
    o.transform.localEulerAngles = euler;
    o.AddComponent<Camera>();
  }
  FrameImage Draw() {
    renderer->Draw();
    FrameImage frame;
    EXPECT_TRUE(renderer->ReadFrame(frame));
    return frame;
  }
  static Pixel At(const FrameImage& frame, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }
  // Pixels of the box [x0, x1) × [y0, y1) that pass `test`.
  template <typename Test>
  static int Count(const FrameImage& frame, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += test(At(frame, x, y)) ? 1 : 0;
    return count;
  }
};

// 83 pixels a unit at five units in front of this camera; the middle is (135, 240).
TEST_F(WorldPassDisplay, TextsSpritesAndParticlesShowInTheirColoursUnlessAMeshHidesThem) {
  CameraAt({0, 0, -5}, {0, 0, 0});
  auto& text = engine.CreateObject("text").AddComponent<TextMesh>();
  text.text = "HHH";
  text.characterSize = 0.6f;
  text.color = {1, 0, 0, 1};
  engine::GameObject& spriteObject = engine.CreateObject("sprite");
  spriteObject.transform.localPosition = {0, 1.5f, 0};  // about y 115 on the screen
  auto& sprite = spriteObject.AddComponent<SpriteRenderer>();
  sprite.color = {0, 1, 0, 1};
  sprite.size = {0.6f, 0.6f};
  engine::GameObject& effectObject = engine.CreateObject("effect");
  effectObject.transform.localPosition = {0, -1.5f, 0};  // about y 365
  auto& effect = effectObject.AddComponent<ParticleSystem>();
  effect.emission.burstCount = 20;
  effect.emission.ratePerSecond = 0.0f;
  effect.emission.startSpeed = 0.0f;  // all on the emitter at once
  effect.emission.startSize = 0.3f;
  effect.emission.startColor = {0, 0, 1, 1};
  effect.emission.endColor = {0, 0, 1, 1};
  effect.Play();

  const FrameImage frame = Draw();
  auto red = [](const Pixel& p) { return p.r > 150 && p.g < 60 && p.b < 60; };
  auto green = [](const Pixel& p) { return p.g > 200 && p.r < 30 && p.b < 30; };
  auto blue = [](const Pixel& p) { return p.b > 150 && p.r < 30 && p.g < 30; };
  EXPECT_GT(Count(frame, 85, 215, 185, 265, red), 300) << "the text's ink round the middle";
  EXPECT_EQ(Count(frame, 0, 0, kWidth, 195, red) + Count(frame, 0, 285, kWidth, kHeight, red), 0)
      << "one line of 0.6 units: no ink far above or below it";
  EXPECT_TRUE(green(At(frame, 135, 115)));
  EXPECT_FALSE(green(At(frame, 135, 160))) << "the sprite is 0.6 units tall";
  EXPECT_TRUE(blue(At(frame, 135, 365))) << "particles on their emitter";

  // A grey box in front of the text hides it: the pass tests against the meshes' depth.
  engine::GameObject& wall = engine.CreateObject("wall");
  wall.transform.localPosition = {0, 0, -1};
  wall.transform.localScale = {3, 0.8f, 0.1f};
  wall.AddComponent<MeshRenderer>().SetSharedMaterial(
      MakeMaterial("grey", {}, {0.5f, 0.5f, 0.5f, 1}));
  const FrameImage hidden = Draw();
  EXPECT_EQ(Count(hidden, 85, 215, 185, 265, red), 0);
  EXPECT_TRUE(green(At(hidden, 135, 115))) << "what the box does not cover still shows";
}

TEST_F(WorldPassDisplay, ABlobShadowDarkensTheFloorUnderItsObject) {
  CameraAt({0, 5, 0}, {90, 0, 0});  // looking straight down
  engine::GameObject& floor = engine.CreateObject("floor");
  floor.transform.localPosition = {0, -0.1f, 0};
  floor.transform.localScale = {20, 0.2f, 20};
  floor.AddComponent<MeshRenderer>();
  engine::GameObject& note = engine.CreateObject("note");
  note.transform.localPosition = {0, 0.01f, 0};
  auto& shadow = note.AddComponent<BlobShadow>();
  shadow.radius = 0.5f;
  shadow.opacity = 0.5f;

  const FrameImage shaded = Draw();
  shadow.visible = false;
  const FrameImage bare = Draw();
  const Pixel under = At(shaded, 135, 240), floorOnly = At(bare, 135, 240);
  EXPECT_LT(under.g, floorOnly.g * 0.7) << "darker under the object";
  EXPECT_GT(under.g, 0) << "a soft shadow, not a hole";
  // Far from it the floor is untouched.
  EXPECT_EQ(At(shaded, 135, 60).g, At(bare, 135, 60).g);
}

}  // namespace
}  // namespace kx::render::gl
