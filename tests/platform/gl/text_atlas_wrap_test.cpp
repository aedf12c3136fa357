// Texts laid out with the real font: wrapped inside their box's width, shrunk to fit it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/gl/text_atlas.h"

namespace kx::render::gl {
namespace {

struct Ink {
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  std::set<float> rows;  // the glyphs' bottoms, rounded: one value per baseline, mostly
};

// Joins the quads' rectangles into one bounding box. With no quads the bounds keep their
// inside-out start, left greater than right.
Ink InkOf(const std::vector<GlyphQuad>& quads) {
  Ink ink;
  for (const GlyphQuad& q : quads) {
    ink.left = std::min(ink.left, q.rect.x);
    ink.right = std::max(ink.right, q.rect.x + q.rect.width);
    ink.top = std::min(ink.top, q.rect.y);
    ink.bottom = std::max(ink.bottom, q.rect.y + q.rect.height);
  }
  return ink;
}

// Counts the quads a UTF-8 text should give: spaces have none, and continuation bytes (10xxxxxx)
// belong to the character before them. The euro sign E2 82 AC counts once, since 82 and AC both
// give 80 under the mask C0.
std::size_t InkedCharacters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return c != ' ' && (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

class TextAtlasWrap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(atlas.Open(kDefaultFontPath, error)) << error;
  }
  // Returns the size the text was laid out at. The quads are cleared first, so they hold this
  // call's text alone.
  int Layout(const std::string& text, const TextStyle& style, const PixelRect& box,
             ui::TextAlignment alignment = ui::TextAlignment::UpperLeft) {
    quads.clear();
    return atlas.Layout(text, style, box, alignment, quads);
  }
  TextAtlas atlas;
  std::vector<GlyphQuad> quads;
};

TEST_F(TextAtlasWrap, AWrappedMessageStaysInsideItsBoxWidthOnSeveralLines) {
  const std::string message =
      "Every 20 notes in a slot run the counter machine! \xE2\x82\xAC\xE2\x82\xA9";
  const PixelRect box{50, 10, 300, 600};
  for (const auto alignment : {ui::TextAlignment::UpperLeft, ui::TextAlignment::MiddleCenter,
                               ui::TextAlignment::LowerRight}) {
    EXPECT_EQ(Layout(message, {40, 0, true}, box, alignment), 40) << "no best fit: the set size";
    ASSERT_EQ(quads.size(), InkedCharacters(message)) << "no character is lost at a break";
    const Ink ink = InkOf(quads);
    // The ink may pass the sides by 3 pixels, as a glyph's shape can reach a little beyond its
    // advance.
    EXPECT_GE(ink.left, box.x - 3);
    EXPECT_LE(ink.right, box.x + box.width + 3);
    EXPECT_GE(ink.top, box.y);
    EXPECT_LE(ink.bottom, box.y + box.height);
    // Ink height in units of the line height: two lines come to about 2 at most, so more than 2.5
    // takes at least three.
    const float lines = (ink.bottom - ink.top) / static_cast<float>(atlas.LineHeight(40));
    EXPECT_GT(lines, 2.5f) << "the message takes several lines";
  }
  Layout(message, {40, 0, false}, box);
  EXPECT_GT(InkOf(quads).right, box.x + box.width + 100) << "unwrapped, it runs past the box";
}

TEST_F(TextAtlasWrap, BestFitShrinksALongTextUntilItFitsButNotBelowItsMinimum) {
  const std::string message = "Congratulations! You unlocked a new currency slot.";
  struct Case {
    const char* what;
    PixelRect box;
    bool wrap;
    int minimum;
    bool shrinks;
    bool fits;
  };
  // Each case asks for size 60. In the last, even the minimum of 30 is too tall for a box 20 high,
  // so the text is drawn at 30 and overflows.
  const Case cases[] = {
      {"one line, shrunk to the width", {0, 0, 400, 100}, false, 8, true, true},
      {"wrapped, shrunk to the height", {0, 0, 300, 120}, true, 8, true, true},
      {"already fitting: the set size", {0, 0, 4000, 200}, false, 8, false, true},
      {"the minimum does not fit: drawn at it", {0, 0, 100, 20}, true, 30, true, false},
  };
  for (const Case& c : cases) {
    const int size = Layout(message, {60, c.minimum, c.wrap}, c.box);
    EXPECT_GE(size, c.minimum) << c.what;
    EXPECT_EQ(size < 60, c.shrinks) << c.what << ": " << size;
    const Ink ink = InkOf(quads);
    // Only the right and bottom are checked: the text is aligned to the upper left, so what does
    // not fit runs out on those sides.
    const bool inside =
        ink.right <= c.box.x + c.box.width + 3 && ink.bottom <= c.box.y + c.box.height;
    EXPECT_EQ(inside, c.fits) << c.what;
    if (!c.fits) {
      EXPECT_EQ(size, c.minimum) << c.what;
    }
  }
}

}  // namespace
}  // namespace kx::render::gl
