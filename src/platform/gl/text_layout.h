// Where a text's lines break and what size a best-fit text is drawn at, before any glyph is
// placed: plain functions over code points and their advances, tested headless. The text
// atlas (text_atlas.h) uses them to lay texts out.
//
// Breaking: a line ends at every '\n'. With a width to keep within, a line also breaks at a
// run of spaces before the word that would overflow (the spaces end the line before and
// count in no line's width), and a
// word wider than the width on its own breaks between characters, at least one character a
// line. A line's width leaves out the spaces at its end, so a right-aligned or centred line
// sits where its ink is.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kx::render::gl {

// One line: code points [begin, end) of the text, and its width (trailing spaces left out).
struct TextLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  float width = 0.0f;
  bool operator==(const TextLine&) const = default;
};

// Breaks `text` into `out` (cleared first); `advances[i]` is the pen step of `text[i]`.
// `maxWidth` <= 0 breaks at '\n' only. There is always at least one line (maybe empty).
void BreakLines(std::u32string_view text, const std::vector<float>& advances, float maxWidth,
                std::vector<TextLine>& out);

// The largest whole size in [smallest, largest] for which `fits(size)` answers true,
// searching on the understanding that a text that fits at one size fits at every smaller
// one; `smallest` when none does (and `largest` when smallest > largest). A template, so the
// per-frame search never wraps its test in an allocating function object.
template <typename Fits>
int BestFitSize(int largest, int smallest, Fits&& fits) {
  if (smallest >= largest) return largest;
  if (fits(largest)) return largest;
  int low = smallest, high = largest - 1;  // the answer lies in [low, high], low if none fits
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (fits(mid))
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

}  // namespace kx::render::gl
