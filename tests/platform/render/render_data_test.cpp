/*
 * Covers the small value types and switches around rendering: colour parsing and blending, the
 * texture registry, the renderer that draws nothing and the mesh's drawn state. The tests are
 * independent of each other, and the last two build their own engine. Colour parsing is
 * table-driven, with each HexCase passing through one shared test body.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color_ops.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace {

using kx::render::Color;

struct HexCase {
  std::string text;
  bool valid;
  Color expected;
};

class ColorFromHexTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(ColorFromHexTest, ParsesAuthoredCodes) {
  const HexCase& c = GetParam();
  const auto parsed = kx::render::ColorFromHex(c.text);
  ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
  // A refused code leaves an empty optional, so there are no channels to read.
  if (!c.valid) return;
  EXPECT_FLOAT_EQ(parsed->r, c.expected.r);
  EXPECT_FLOAT_EQ(parsed->g, c.expected.g);
  EXPECT_FLOAT_EQ(parsed->b, c.expected.b);
  EXPECT_FLOAT_EQ(parsed->a, c.expected.a);
}

// Six digits give alpha 1, eight carry their own: 80 is 128, hence 128/255. The hash is optional
// and case is ignored. Three or seven digits, empty text, a non-hex letter and a doubled hash are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Codes, ColorFromHexTest,
    ::testing::Values(HexCase{"#FF0000", true, {1.0f, 0.0f, 0.0f, 1.0f}},
                      HexCase{"00ff0080", true, {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
                      HexCase{"#0000Ff", true, {0.0f, 0.0f, 1.0f, 1.0f}},
                      HexCase{"#FFF", false, {}}, HexCase{"", false, {}},
                      HexCase{"#GG0000", false, {}}, HexCase{"#FF00001", false, {}},
                      HexCase{"##FF0000", false, {}}));

TEST(ColorTest, LerpHoldsItsFractionWithinTheEnds) {
  const Color from = Color::Black();
  const Color to{1.0f, 0.5f, 0.0f, 0.0f};
  EXPECT_EQ(kx::render::Lerp(from, to, 0.5f), (Color{0.5f, 0.25f, 0.0f, 0.5f}));
  EXPECT_EQ(kx::render::Lerp(from, to, 2.0f), to);
  EXPECT_EQ(kx::render::Lerp(from, to, -1.0f), from);
  // Alpha runs from 1 to 0, so a fraction of 2 gives 1 + 2 * (0 - 1) = -1; nothing is cut off at
  // either end.
  EXPECT_EQ(kx::render::LerpUnclamped(from, to, 2.0f), (Color{2.0f, 1.0f, 0.0f, -1.0f}));
}

TEST(TextureRegistryTest, KnowsWhatWasRegisteredByName) {
  kx::render::TextureRegistry registry;
  registry.Register("note_usd_1", {256, 128, 7});
  EXPECT_EQ(registry.Find(kx::render::Texture{"note_usd_1"})->width, 256);
  EXPECT_EQ(registry.Find("note_usd_2"), nullptr);
  EXPECT_EQ(registry.Find(kx::render::Texture{}), nullptr);
  registry.Register("note_usd_1", {64, 64, 9});  // a reload replaces
  EXPECT_EQ(registry.Find("note_usd_1")->backendId, 9u);
  EXPECT_TRUE(registry.Remove("note_usd_1"));
  EXPECT_FALSE(registry.Remove("note_usd_1"));
  EXPECT_EQ(registry.size(), 0u);
}

TEST(NullRendererTest, IsSteppedByTheEngineAndDrawsNothing) {
  kx::engine::Engine engine;
  kx::render::NullRenderer renderer;
  engine.AddSystem(renderer);
  for (int i = 0; i < 3; ++i) engine.Step(0.02f);
  EXPECT_EQ(renderer.framesDrawn(), 3u);
  EXPECT_FALSE(renderer.drawsPixels());
  kx::render::FrameImage image;
  EXPECT_FALSE(renderer.ReadFrame(image));
  // The renderer is declared after the engine and so destroyed first; it has to leave the engine
  // before that.
  engine.RemoveSystem(renderer);
}

TEST(MeshRendererTest, IsDrawnOnlyWhenVisibleEnabledAndActive) {
  kx::engine::Engine engine;
  auto& floor = engine.CreateObject("Floor");
  auto& mesh = floor.AddComponent<kx::render::MeshRenderer>();
  EXPECT_TRUE(mesh.IsDrawn());
  // One switch is turned off at a time and put back before the next, so each false answer has a
  // single cause.
  mesh.visible = false;
  EXPECT_FALSE(mesh.IsDrawn());
  mesh.visible = true;
  mesh.SetEnabled(false);
  EXPECT_FALSE(mesh.IsDrawn());
  mesh.SetEnabled(true);
  floor.SetActive(false);
  EXPECT_FALSE(mesh.IsDrawn());
}

}  // namespace
