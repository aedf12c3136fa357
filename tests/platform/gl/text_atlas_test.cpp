// The glyph atlas: UTF-8 decoding, the currency signs, measuring and aligning texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gl/text_atlas.h"

namespace kx::render::gl {
namespace {

TEST(DecodeUtf8, ReadsCharactersAndReplacesWhatIsNotUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
  };
  // Some byte strings are written in two pieces because a \x escape takes every hex digit after
  // it: "\x80b" would be read as one escape, not as a byte and a letter. A broken sequence gives
  // one U+FFFD however many bytes it has, so E2 82 at the end is one mark, while the A that cuts a
  // sequence short is still read as itself.
  const Case cases[] = {
      {"plain", "$12", U"$12"},
      {"two-byte signs", "\xC2\xA3\xC2\xA5", U"£¥"},
      {"three-byte signs", "\xE2\x82\xAC\xE2\x82\xB1\xE2\x82\xA9", U"€₱₩"},
      {"four bytes", "\xF0\x9F\x92\xB5", U"\U0001F4B5"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"cut short at the end", "x\xE2\x82", U"x\uFFFD"},
      {"cut short by a new character",
       "\xE2\x82"
       "A",
       U"\uFFFDA"},
      {"an overlong slash", "\xC0\xAF", U"\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", U"\uFFFD"},
      {"an invalid lead byte", "\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
}

class TextAtlasTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test here goes on with an
  // atlas that has no font.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(atlas.Open(kDefaultFontPath, error)) << error;
  }
  TextAtlas atlas;
};

TEST_F(TextAtlasTest, EveryCurrencySignHasInkAndAnAdvance) {
  for (const char32_t sign : std::u32string(U"$¥€£₱₩")) {
    const AtlasGlyph& glyph = atlas.Glyph(sign, 40);
    EXPECT_GT(glyph.width, 0) << static_cast<std::uint32_t>(sign);
    EXPECT_GT(glyph.height, 0) << static_cast<std::uint32_t>(sign);
    EXPECT_GT(glyph.advance, 0) << static_cast<std::uint32_t>(sign);
    // The atlas holds the glyph's coverage where it says.
    bool inked = false;
    // The pixels lie row by row, kAtlasSize to a row, so (x, y) is at y * kAtlasSize + x. Both
    // loops also test inked and stop at the first covered pixel.
    for (int y = glyph.y; y < glyph.y + glyph.height && !inked; ++y)
      for (int x = glyph.x; x < glyph.x + glyph.width && !inked; ++x)
        inked = atlas.pixels()[static_cast<std::size_t>(y) * kAtlasSize + x] > 0;
    EXPECT_TRUE(inked) << static_cast<std::uint32_t>(sign);
  }
}

// The image starts a few rows high and grows as glyphs need: what was drawn stays where it
// was, with the same texture coordinates (of the whole square), and the image never passes
// the square.
TEST_F(TextAtlasTest, TheImageGrowsAsGlyphsNeedAndKeepsWhatItHolds) {
  EXPECT_EQ(atlas.height(), kAtlasFirstRows);
  EXPECT_EQ(atlas.pixels().size(), static_cast<std::size_t>(kAtlasSize) * kAtlasFirstRows);
  const AtlasGlyph first = atlas.Glyph(U'$', 40);
  const AtlasUV firstUV = AtlasUVOf(first);
  // The ink is copied out before the atlas grows, so the later comparison is with the old bytes
  // and not with whatever the image holds by then.
  std::vector<std::uint8_t> firstInk;
  for (int y = first.y; y < first.y + first.height; ++y)
    for (int x = first.x; x < first.x + first.width; ++x)
      firstInk.push_back(atlas.pixels()[static_cast<std::size_t>(y) * kAtlasSize + x]);

  // Ten sizes, 100 to 280, of four characters make forty large glyphs, enough to need more than
  // the first rows.
  for (int size = 100; size < 300; size += 20)
    for (const char32_t cp : std::u32string(U"W@M$")) atlas.Glyph(cp, size);
  EXPECT_GT(atlas.height(), kAtlasFirstRows);
  EXPECT_LE(atlas.height(), kAtlasSize);
  // Only the number of rows changes. The row length stays kAtlasSize, so a glyph's offset into the
  // pixels is the same before and after growing.
  EXPECT_EQ(atlas.pixels().size(), static_cast<std::size_t>(kAtlasSize) * atlas.height());
  const AtlasGlyph& again = atlas.Glyph(U'$', 40);
  // Compared exactly: coordinates taken from the current height would shrink as rows are added,
  // and quads laid out earlier would then show the wrong part of the image.
  EXPECT_EQ(AtlasUVOf(again).v0, firstUV.v0);
  EXPECT_EQ(AtlasUVOf(again).v1, firstUV.v1);
  std::size_t i = 0;
  bool same = true;
  // This walks in the order firstInk was filled, so i pairs each pixel with its old byte. After a
  // mismatch the && skips the read and i stops, but same is already false for good.
  for (int y = again.y; y < again.y + again.height; ++y)
    for (int x = again.x; x < again.x + again.width; ++x)
      same = same && atlas.pixels()[static_cast<std::size_t>(y) * kAtlasSize + x] == firstInk[i++];
  EXPECT_TRUE(same) << "the first glyph's ink moved or changed";
  const AtlasGlyph& big = atlas.Glyph(U'W', 280);
  EXPECT_GT(big.width, 0);
  EXPECT_LE(big.y + big.height, atlas.height()) << "a glyph lies inside the image";
}

TEST_F(TextAtlasTest, GlyphsAreMadeOnceAndASpaceTakesNoRoom) {
  atlas.Glyph(U'A', 30);
  // Read after the first request, so the rise that drawing the glyph causes is not counted against
  // the repeat.
  const auto version = atlas.version();
  atlas.Glyph(U'A', 30);
  EXPECT_EQ(atlas.version(), version) << "a known glyph is not drawn again";
  atlas.Glyph(U'A', 31);
  EXPECT_GT(atlas.version(), version) << "another size is another glyph";
  // A space has no ink to store, but its advance must still move the next character along.
  const AtlasGlyph& space = atlas.Glyph(U' ', 30);
  EXPECT_EQ(space.width, 0);
  EXPECT_GT(space.advance, 0);
}

TEST_F(TextAtlasTest, MeasuringTakesTheWidestLineAndScalesWithSize) {
  const float one = atlas.Measure("$1,000", 40);
  EXPECT_GT(one, 0.0f);
  // The tolerance is a twentieth of the doubled width, so the two sizes need not scale exactly.
  EXPECT_NEAR(atlas.Measure("$1,000", 80), 2.0f * one, one * 0.1f);
  // The result is the widest line, not the sum of the lines: the short first and last lines add
  // nothing.
  EXPECT_FLOAT_EQ(atlas.Measure("ab\n$1,000\nc", 40), one);
  EXPECT_EQ(atlas.Measure("", 40), 0.0f);
}

TEST_F(TextAtlasTest, AlignmentPlacesTheTextInItsBox) {
  const PixelRect box{100.0f, 50.0f, 400.0f, 200.0f};
  struct Case {
    ui::TextAlignment alignment;
    float left;   // where the ink starts
    float right;  // where it ends
    float top;
    float bottom;
  };
  // Lays the same text out with the given alignment and returns the bounds of its ink, gathered
  // from the quads, so that the alignments can be compared.
  auto layout = [&](ui::TextAlignment alignment) {
    std::vector<GlyphQuad> quads;
    atlas.Layout("Cash 25", 40, box, alignment, quads);
    EXPECT_EQ(quads.size(), 6u) << "the space has no quad";
    Case ink{alignment, 1e9f, -1e9f, 1e9f, -1e9f};
    for (const GlyphQuad& q : quads) {
      ink.left = std::min(ink.left, q.rect.x);
      ink.right = std::max(ink.right, q.rect.x + q.rect.width);
      ink.top = std::min(ink.top, q.rect.y);
      ink.bottom = std::max(ink.bottom, q.rect.y + q.rect.height);
      EXPECT_GT(q.u1, q.u0);
      EXPECT_GT(q.v1, q.v0);
    }
    return ink;
  };
  const Case upperLeft = layout(ui::TextAlignment::UpperLeft);
  const Case middle = layout(ui::TextAlignment::MiddleCenter);
  const Case lowerRight = layout(ui::TextAlignment::LowerRight);
  const float width = upperLeft.right - upperLeft.left;

  EXPECT_NEAR(upperLeft.left, box.x, 4.0f);
  EXPECT_NEAR(upperLeft.top, box.y, 12.0f);  // the ascent leaves a little room over capitals
  EXPECT_NEAR(lowerRight.right, box.x + box.width, 4.0f);
  EXPECT_LE(lowerRight.bottom, box.y + box.height);
  // The box ends at y 250, so with the check above the ink must end between 230 and 250: low in
  // the box but not past it.
  EXPECT_GT(lowerRight.bottom, box.y + box.height - 20.0f);
  // The box runs from x 100 to 500 and y 50 to 250, so the ink's middle should be near (300, 150).
  EXPECT_NEAR((middle.left + middle.right) * 0.5f, box.x + box.width * 0.5f, 3.0f);
  EXPECT_NEAR((middle.top + middle.bottom) * 0.5f, box.y + box.height * 0.5f, 8.0f);
  EXPECT_NEAR(middle.right - middle.left, width, 1.0f) << "alignment does not change the size";
}

TEST(TextAtlasOpen, AMissingFontIsAnErrorAndLaysOutNothing) {
  TextAtlas atlas;
  std::string error;
  EXPECT_FALSE(atlas.Open("/no/such/font.ttf", error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
  std::vector<GlyphQuad> quads;
  // After a failed Open the atlas can still be called: laying out adds no quads and measuring
  // gives zero.
  atlas.Layout("hello", 20, {0, 0, 100, 100}, ui::TextAlignment::UpperLeft, quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(atlas.Measure("hello", 20), 0.0f);
}

}  // namespace
}  // namespace kx::render::gl
