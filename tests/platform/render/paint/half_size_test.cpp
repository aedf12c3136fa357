/*
 * Checks how HalfSize shrinks a picture to half its width and height, using pictures small enough
 * to work out by hand. Pixels are flattened into RGBA bytes row by row, and results are read back
 * by the same layout. One test covers the blending of a single 2 x 2 block, the other the output
 * size and row order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/render/paint/canvas.h"

namespace kx::render::paint {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The list must hold width times height pixels in row order; the count is not checked here.
render::Picture FromPixels(int width, int height, const std::vector<Rgba>& pixels) {
  render::Picture p;
  p.width = width;
  p.height = height;
  for (const Rgba& px : pixels) p.rgba.insert(p.rgba.end(), px.begin(), px.end());
  return p;
}

Rgba PixelOf(const render::Picture& p, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
}

TEST(HalfSize, EachPixelIsTheOpacityWeightedMeanOfTheFourItCovers) {
  struct Case {
    const char* what;
    std::array<Rgba, 4> quad;
    Rgba expected;
  };
  // Colour is weighted by opacity, while opacity is a plain mean. Two white and two clear pixels
  // keep colour 255, and 510 / 4 = 127.5 rounds to 128. When all four are clear the weights sum to
  // zero, and the expected colour is 0, not the hidden 9.
  const Case cases[] = {
      {"opaque colours average",
       {{{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 200, 255}}},
       {100, 100, 100, 255}},
      {"clear pixels do not darken an edge",
       {{{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 0}}},
       {255, 255, 255, 128}},
      {"all clear stays clear",
       {{{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}}},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const render::Picture half =
        HalfSize(FromPixels(2, 2, {c.quad[0], c.quad[1], c.quad[2], c.quad[3]}));
    ASSERT_EQ(half.width, 1);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(PixelOf(half, 0, 0), c.expected);
  }
}

TEST(HalfSize, AnOddEdgeIsDroppedAndTheRowsStayInOrder) {
  // 3 x 4: the third column is dropped; the top pair of rows is red, the bottom blue.
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  // Green stands only in the dropped column, so any trace of it would spoil the exact red and
  // blue.
  const render::Picture half = HalfSize(
      FromPixels(3, 4, {red, red, green, red, red, green, blue, blue, green, blue, blue, green}));
  ASSERT_EQ(half.width, 1);
  ASSERT_EQ(half.height, 2);
  EXPECT_EQ(half.rgba.size(), 8u);
  EXPECT_EQ(PixelOf(half, 0, 0), red);
  EXPECT_EQ(PixelOf(half, 0, 1), blue);
}

}  // namespace
}  // namespace kx::render::paint
