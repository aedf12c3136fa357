// The shapes of UI pictures: the nine parts of a sliced picture and the fan of a radial fill.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gl/ui_geometry.h"

namespace kx::render::gl {
namespace {

// Edges of the columns and rows of a slicing, as the quads give them.
std::vector<float> Columns(const std::vector<UIQuad>& quads) {
  std::vector<float> xs;
  if (quads.empty()) return xs;
  for (const UIQuad& q : quads)
    if (q.rect.y == quads.front().rect.y) xs.push_back(q.rect.x + q.rect.width);
  return xs;
}

TEST(SliceQuads, CornersKeepTheirSizeAndPictureWhileTheMiddleStretches) {
  std::vector<UIQuad> quads;
  // A 200 × 100 button from a picture whose border is a quarter of it on each side.
  SliceQuads({10, 20, 200, 100}, {30, 20, 30, 20}, {}, {0.25f, 0.25f, 0.25f, 0.25f}, quads);
  ASSERT_EQ(quads.size(), 9u);
  const UIQuad& topLeft = quads[0];
  EXPECT_FLOAT_EQ(topLeft.rect.x, 10);
  EXPECT_FLOAT_EQ(topLeft.rect.y, 20);
  EXPECT_FLOAT_EQ(topLeft.rect.width, 30);
  EXPECT_FLOAT_EQ(topLeft.rect.height, 20);
  EXPECT_EQ(topLeft.uv, (UVRect{0, 0, 0.25f, 0.25f}));
  const UIQuad& middle = quads[4];
  EXPECT_FLOAT_EQ(middle.rect.x, 40);
  EXPECT_FLOAT_EQ(middle.rect.width, 140);
  EXPECT_FLOAT_EQ(middle.rect.height, 60);
  EXPECT_EQ(middle.uv, (UVRect{0.25f, 0.25f, 0.75f, 0.75f}));
  const UIQuad& bottomRight = quads[8];
  EXPECT_FLOAT_EQ(bottomRight.rect.x + bottomRight.rect.width, 210);
  EXPECT_FLOAT_EQ(bottomRight.rect.y + bottomRight.rect.height, 120);
  EXPECT_EQ(bottomRight.uv, (UVRect{0.75f, 0.75f, 1, 1}));
  // Together the parts tile the rectangle exactly.
  float area = 0;
  for (const UIQuad& q : quads) area += q.rect.width * q.rect.height;
  EXPECT_FLOAT_EQ(area, 200 * 100);
}

TEST(SliceQuads, BordersWiderThanTheRectangleShrinkInProportionAndEmptyPartsAreLeftOut) {
  struct Case {
    const char* what;
    PixelRect rect;
    Insets screen;
    std::size_t parts;
    std::vector<float> columnEnds;  // right edges of the top row's parts
  };
  const Case cases[] = {
      {"borders fit", {0, 0, 100, 100}, {20, 20, 20, 20}, 9, {20, 80, 100}},
      {"too narrow: 30 + 10 over 20 pixels", {0, 0, 20, 100}, {30, 20, 10, 20}, 6, {15, 20}},
      {"no border at all: the middle alone", {0, 0, 50, 50}, {0, 0, 0, 0}, 1, {50}},
      {"only left and right (a bar's caps)", {0, 0, 100, 10}, {5, 0, 5, 0}, 3, {5, 95, 100}},
  };
  for (const Case& c : cases) {
    std::vector<UIQuad> quads;
    SliceQuads(c.rect, c.screen, {}, {0.1f, 0.1f, 0.1f, 0.1f}, quads);
    EXPECT_EQ(quads.size(), c.parts) << c.what;
    EXPECT_EQ(Columns(quads), c.columnEnds) << c.what;
    for (const UIQuad& q : quads) EXPECT_GT(q.rect.width * q.rect.height, 0) << c.what;
  }
}

TEST(SliceQuads, ThePictureBorderStaysInsideTheCroppedPartOfThePicture) {
  std::vector<UIQuad> quads;
  SliceQuads({0, 0, 100, 100}, {10, 10, 10, 10}, {0.5f, 0, 1, 0.5f}, {0.05f, 0.05f, 0.05f, 0.05f},
             quads);
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(quads[0].uv, (UVRect{0.5f, 0, 0.55f, 0.05f}));
  EXPECT_EQ(quads[8].uv, (UVRect{0.95f, 0.45f, 1, 0.5f}));
}

// The outer point where a fan ends: its last triangle's last corner.
UIPoint EndOf(const std::vector<UIPoint>& fan) { return fan.back(); }

// The area of the triangles of a fan (absolute: either winding).
float AreaOf(const std::vector<UIPoint>& fan) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < fan.size(); i += 3) {
    const UIPoint &a = fan[i], &b = fan[i + 1], &c = fan[i + 2];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST(RadialFan, ThePieStartsStraightUpAndEndsOnTheEdgeAtItsAngle) {
  // A 200 × 100 rectangle: angles are the unit square's, stretched with it.
  const PixelRect rect{0, 0, 200, 100};
  struct Case {
    const char* what;
    float fill;
    bool anticlockwise;
    float endX, endY;
  };
  const float tan36 = std::tan(0.1f * 2 * std::numbers::pi_v<float>);
  const Case cases[] = {
      {"an eighth: the top-right corner", 0.125f, false, 200, 0},
      {"a quarter: the middle of the right edge", 0.25f, false, 200, 50},
      {"a half: the bottom middle", 0.5f, false, 100, 100},
      {"three quarters: the middle of the left edge", 0.75f, false, 0, 50},
      {"a tenth: along the top edge", 0.1f, false, 100 + 100 * tan36, 0},
      {"a quarter anticlockwise: the middle of the left edge", 0.25f, true, 0, 50},
      {"a tenth anticlockwise: left of the top middle", 0.1f, true, 100 - 100 * tan36, 0},
  };
  for (const Case& c : cases) {
    std::vector<UIPoint> fan;
    RadialFan(rect, {}, c.fill, c.anticlockwise, fan);
    ASSERT_FALSE(fan.empty()) << c.what;
    ASSERT_EQ(fan.size() % 3, 0u) << c.what;
    EXPECT_NEAR(EndOf(fan).x, c.endX, 1e-3) << c.what;
    EXPECT_NEAR(EndOf(fan).y, c.endY, 1e-3) << c.what;
    // Every triangle fans out from the centre, and the first starts at the top middle.
    EXPECT_FLOAT_EQ(fan[0].x, 100) << c.what;
    EXPECT_FLOAT_EQ(fan[0].y, 50) << c.what;
    EXPECT_FLOAT_EQ(fan[1].x, 100) << c.what;
    EXPECT_FLOAT_EQ(fan[1].y, 0) << c.what;
  }
}

TEST(RadialFan, CoversWhatItsFillSaysAndMapsThePictureAsDrawnWhole) {
  const PixelRect rect{10, 20, 100, 100};
  const UVRect uv{0, 0, 0.5f, 1};  // a picture cropped to its left half
  struct Case {
    float fill;
    float area;  // pixels²
  };
  // On a square the pie's area is proportional to its fill at each eighth of a turn.
  for (const Case& c : {Case{0, 0}, Case{0.125f, 1250}, Case{0.5f, 5000}, Case{0.875f, 8750},
                        Case{1, 10000}, Case{1.5f, 10000}, Case{-1, 0}}) {
    std::vector<UIPoint> fan;
    RadialFan(rect, uv, c.fill, false, fan);
    EXPECT_NEAR(AreaOf(fan), c.area, 1e-2) << c.fill;
    for (const UIPoint& p : fan) {
      EXPECT_NEAR(p.u, (p.x - 10) / 100 * 0.5f, 1e-6) << c.fill;
      EXPECT_NEAR(p.v, (p.y - 20) / 100, 1e-6) << c.fill;
    }
  }
  std::vector<UIPoint> fan;
  RadialFan(rect, uv, std::nanf(""), false, fan);
  EXPECT_TRUE(fan.empty()) << "a NaN fill draws nothing";
}

}  // namespace
}  // namespace kx::render::gl
