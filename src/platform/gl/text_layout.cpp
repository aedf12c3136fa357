#include "platform/gl/text_layout.h"

namespace kx::render::gl {
namespace {

// A hair of slack: a line exactly as wide as the box must not break on rounding.
constexpr float kSlack = 0.01f;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct LineBuilder {
  std::u32string_view text;
  const std::vector<float>& advances;
  std::vector<TextLine>& out;

  // Width of [begin, end) without its trailing spaces.
  float InkWidth(std::size_t begin, std::size_t end) const {
    while (end > begin && IsSpace(text[end - 1])) --end;
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) width += advances[i];
    return width;
  }
  void Emit(std::size_t begin, std::size_t end) {
    out.push_back({begin, end, InkWidth(begin, end)});
  }

  // One paragraph [begin, end) (no '\n' inside), wrapped to `maxWidth`.
  void Wrap(std::size_t begin, std::size_t end, float maxWidth) {
    std::size_t lineBegin = begin;
    float lineWidth = 0.0f;  // up to the end of the last word placed, spaces after it excluded
    float pending = 0.0f;    // spaces since that word
    bool lineHasWord = false;
    std::size_t i = begin;
    while (i < end) {
      if (IsSpace(text[i])) {
        pending += advances[i];
        ++i;
        continue;
      }
      std::size_t wordEnd = i;
      float word = 0.0f;
      while (wordEnd < end && !IsSpace(text[wordEnd])) word += advances[wordEnd++];
      if (lineHasWord && lineWidth + pending + word > maxWidth + kSlack) {
        Emit(lineBegin, i);  // the spaces before the word end that line and are dropped
        lineBegin = i;
        lineWidth = pending = 0.0f;
        lineHasWord = false;
      }
      if (!lineHasWord && pending + word > maxWidth + kSlack) {
        // Too wide for a line of its own: as many characters a line as fit, at least one.
        std::size_t c = i;
        float width = pending;
        while (c < wordEnd) {
          if (c > lineBegin && width + advances[c] > maxWidth + kSlack) {
            Emit(lineBegin, c);
            lineBegin = c;
            width = 0.0f;
          }
          width += advances[c++];
        }
        lineWidth = width;
      } else {
        lineWidth += pending + word;
      }
      pending = 0.0f;
      lineHasWord = true;
      i = wordEnd;
    }
    Emit(lineBegin, end);
  }
};

}  // namespace

void BreakLines(std::u32string_view text, const std::vector<float>& advances, float maxWidth,
                std::vector<TextLine>& out) {
  out.clear();
  LineBuilder builder{text, advances, out};
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.find(U'\n', begin);
    const bool last = end == std::u32string_view::npos;
    if (last) end = text.size();
    if (maxWidth > 0.0f)
      builder.Wrap(begin, end, maxWidth);
    else
      builder.Emit(begin, end);
    if (last) break;
    begin = end + 1;
  }
}

}  // namespace kx::render::gl
