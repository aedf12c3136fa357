// Where lines break (newlines, word wrap, over-long words) and the size best fit picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gl/text_layout.h"

namespace kx::render::gl {
namespace {

// The lines of `text` as strings, every character one unit wide.
std::vector<std::u32string> Lines(const std::u32string& text, float maxWidth,
                                  std::vector<float>* widths = nullptr) {
  const std::vector<float> advances(text.size(), 1.0f);
  std::vector<TextLine> lines;
  BreakLines(text, advances, maxWidth, lines);
  std::vector<std::u32string> out;
  for (const TextLine& line : lines) {
    out.push_back(text.substr(line.begin, line.end - line.begin));
    if (widths) widths->push_back(line.width);
  }
  return out;
}

TEST(BreakLines, WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
  struct Case {
    const char* what;
    std::u32string text;
    float maxWidth;
    std::vector<std::u32string> lines;  // each with the spaces it ends on
  };
  const Case cases[] = {
      {"no width: newlines only", U"tap a note\nto sort it", 0, {U"tap a note", U"to sort it"}},
      {"fits on one line", U"tap a note", 10, {U"tap a note"}},
      {"breaks before the word that overflows", U"tap a note now", 10, {U"tap a note ", U"now"}},
      {"a run of spaces ends the line", U"tap   note", 4, {U"tap   ", U"note"}},
      {"a word too long breaks by characters", U"counter", 3, {U"cou", U"nte", U"r"}},
      {"a long word after a short one starts its own line",
       U"a counter",
       4,
       {U"a ", U"coun", U"ter"}},
      {"the rest of a broken word shares its line", U"counter x", 4, {U"coun", U"ter ", U"x"}},
      {"newlines still break when wrapping", U"ab\ncd ef", 5, {U"ab", U"cd ef"}},
      {"an empty text is one empty line", U"", 5, {U""}},
      {"a width under one character: one a line", U"abc", 0.5f, {U"a", U"b", U"c"}},
      {"code points, not bytes: signs count once", U"€€ ₩₩", 2, {U"€€ ", U"₩₩"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.maxWidth), c.lines) << c.what;
}

TEST(BreakLines, ALineIsAsWideAsItsInkWithoutTheSpacesItEndsOn) {
  std::vector<float> widths;
  Lines(U"tap a note now  ", 10, &widths);
  EXPECT_EQ(widths, (std::vector<float>{10, 3}));
  widths.clear();
  Lines(U"  indented", 0, &widths);
  EXPECT_EQ(widths, (std::vector<float>{10})) << "leading spaces are kept";
}

TEST(BreakLines, ALineExactlyAsWideAsTheBoxDoesNotBreak) {
  // Advances that do not add up exactly in floating point.
  const std::u32string text = U"aaaaaaaaaa";
  const std::vector<float> advances(text.size(), 0.1f);
  std::vector<TextLine> lines;
  BreakLines(text, advances, 1.0f, lines);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(BestFitSize, PicksTheLargestSizeThatFitsWithinTheRange) {
  struct Case {
    int largest, smallest, limit;  // sizes up to `limit` fit
    int expected;
  };
  const Case cases[] = {
      {40, 10, 100, 40},  // fits at the set size
      {40, 10, 25, 25},  {40, 10, 10, 10},
      {40, 10, 3, 10},                     // fits nowhere: the smallest, overflowing
      {40, 39, 39, 39},  {20, 30, 0, 20},  // a minimum above the size: the size as set
  };
  for (const Case& c : cases) {
    const int size = BestFitSize(c.largest, c.smallest, [&](int s) {
      EXPECT_GE(s, std::min(c.smallest, c.largest));
      EXPECT_LE(s, c.largest);
      return s <= c.limit;
    });
    EXPECT_EQ(size, c.expected) << c.largest << " " << c.smallest << " " << c.limit;
  }
}

}  // namespace
}  // namespace kx::render::gl
