// 3D texts in their plane: one line is characterSize tall, the anchor by alignment and the
// middle of the block, lines downwards, and the pixel size picked for what the camera sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gl/world_text.h"

namespace kx::render::gl {
namespace {

struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds BoundsOf(const std::vector<WorldGlyph>& glyphs) {
  Bounds b;
  for (const WorldGlyph& g : glyphs) {
    b.x0 = std::min(b.x0, g.x0);
    b.y0 = std::min(b.y0, g.y0);
    b.x1 = std::max(b.x1, g.x1);
    b.y1 = std::max(b.y1, g.y1);
  }
  return b;
}

class WorldTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(atlas.Open(kDefaultFontPath, error)) << error;
  }
  std::vector<WorldGlyph> Layout(const std::string& text, float size, TextAlignment alignment,
                                 float spacing = 1.0f, int pixels = 64) {
    std::vector<WorldGlyph> out;
    layout.Layout(atlas, text, pixels, size, spacing, alignment, out);
    return out;
  }
  TextAtlas atlas;
  WorldTextLayout layout;
};

TEST_F(WorldTextTest, AlignmentPlacesTheLineOnTheAnchor) {
  struct Case {
    TextAlignment alignment;
    float low, high;  // where the line's middle may fall, world units
  };
  // "$5" at 0.5 units a line is about half a unit long.
  const Case cases[] = {
      {TextAlignment::Left, 0.15f, 0.4f},
      {TextAlignment::Center, -0.03f, 0.03f},
      {TextAlignment::Right, -0.4f, -0.15f},
  };
  for (const Case& c : cases) {
    const Bounds b = BoundsOf(Layout("$5", 0.5f, c.alignment));
    const float middle = (b.x0 + b.x1) * 0.5f;
    EXPECT_GT(middle, c.low) << static_cast<int>(c.alignment);
    EXPECT_LT(middle, c.high) << static_cast<int>(c.alignment);
    // Glyphs sit inside one line's height round the middle of the block.
    EXPECT_LE(b.y1, 0.25f + 1e-4f);
    EXPECT_GE(b.y0, -0.25f - 1e-4f);
  }
}

TEST_F(WorldTextTest, TheSizeIsInWorldUnitsWhateverThePixelSize) {
  const Bounds small = BoundsOf(Layout("000", 0.3f, TextAlignment::Center, 1.0f, 16));
  const Bounds large = BoundsOf(Layout("000", 0.3f, TextAlignment::Center, 1.0f, 96));
  const Bounds twice = BoundsOf(Layout("000", 0.6f, TextAlignment::Center, 1.0f, 96));
  EXPECT_NEAR(small.x1 - small.x0, large.x1 - large.x0, 0.03f);
  EXPECT_NEAR(twice.x1 - twice.x0, 2.0f * (large.x1 - large.x0), 0.01f);
  // The glyph reads from the atlas the right way up: v grows downwards as y does.
  for (const WorldGlyph& g : Layout("A", 0.3f, TextAlignment::Center)) {
    EXPECT_LT(g.v0, g.v1);
    EXPECT_GT(g.y1, g.y0);
  }
}

TEST_F(WorldTextTest, LinesGoDownAndTheBlockIsCentredOnTheAnchor) {
  const std::vector<WorldGlyph> two = Layout("1\n1", 0.4f, TextAlignment::Center, 1.5f);
  ASSERT_EQ(two.size(), 2u);
  const float first = (two[0].y0 + two[0].y1) * 0.5f;
  const float second = (two[1].y0 + two[1].y1) * 0.5f;
  EXPECT_NEAR(first - second, 0.4f * 1.5f, 1e-3f) << "lines lineSpacing line heights apart";
  EXPECT_NEAR(first + second, 0.0f, 0.05f) << "the block's middle on the anchor";
  EXPECT_TRUE(Layout("", 0.4f, TextAlignment::Center).empty());
  EXPECT_TRUE(Layout("x", 0.0f, TextAlignment::Center).empty());
}

TEST(TextPixelSize, PicksTheSmallestSizeOfTheLadderThatCoversTheLine) {
  struct Case {
    float linePixels;
    int size;
  };
  const Case cases[] = {{0.0f, 10},  {9.0f, 10},    {15.3f, 16},   {16.0f, 16},
                        {41.0f, 48}, {200.0f, 240}, {5000.0f, 240}};
  for (const Case& c : cases) EXPECT_EQ(TextPixelSizeFor(c.linePixels), c.size) << c.linePixels;
}

}  // namespace
}  // namespace kx::render::gl
