#include "platform/gl/world_text.h"

#include <algorithm>
#include <cmath>

namespace kx::render::gl {
namespace {

// Pixel sizes glyphs are rasterised at; a step is at most a quarter up from the one before,
// so a text is never drawn much smaller than its glyphs.
constexpr int kSizeLadder[] = {10, 12, 14, 16, 20,  24,  28,  32,  40, 48,
                               56, 64, 80, 96, 112, 128, 160, 192, 240};

}  // namespace

int TextPixelSizeFor(float linePixels) {
  for (const int size : kSizeLadder)
    if (static_cast<float>(size) >= linePixels) return size;
  return kSizeLadder[std::size(kSizeLadder) - 1];
}

void WorldTextLayout::Layout(TextAtlas& atlas, std::string_view text, int pixelSize,
                             float characterSize, float lineSpacing, TextAlignment alignment,
                             std::vector<WorldGlyph>& out) {
  if (!atlas.isOpen() || pixelSize <= 0 || characterSize <= 0.0f || text.empty()) return;
  DecodeUtf8(text, decoded_);
  const float lineHeight = static_cast<float>(atlas.LineHeight(pixelSize));
  if (lineHeight <= 0.0f) return;
  const float ascent = static_cast<float>(atlas.Ascent(pixelSize));
  const float unit = characterSize / lineHeight;  // world units per atlas pixel
  const float step = lineHeight * lineSpacing;    // baseline to baseline, pixels

  const std::u32string_view all(decoded_);
  const std::size_t lineCount =
      static_cast<std::size_t>(std::count(all.begin(), all.end(), U'\n')) + 1;
  // The block runs from the first line's top to the last line's bottom; its middle is y = 0.
  const float blockHeight = lineHeight + step * static_cast<float>(lineCount - 1);
  const float blockTop = blockHeight * 0.5f;

  std::size_t start = 0;
  for (std::size_t line = 0; line < lineCount; ++line) {
    std::size_t end = all.find(U'\n', start);
    if (end == std::u32string_view::npos) end = all.size();
    const std::u32string_view glyphs = all.substr(start, end - start);
    start = end + 1;

    float width = 0.0f;
    for (const char32_t cp : glyphs)
      width += static_cast<float>(atlas.Glyph(cp, pixelSize).advance);
    float pen = 0.0f;
    if (alignment == TextAlignment::Center) pen = -width * 0.5f;
    if (alignment == TextAlignment::Right) pen = -width;
    const float baseline = blockTop - step * static_cast<float>(line) - ascent;  // pixels, y up
    atlas.SetLine(glyphs, pixelSize, pen, [&](const AtlasGlyph& g, float at) {
      if (g.height <= 0) return;
      WorldGlyph q;
      q.x0 = (at + static_cast<float>(g.bearingX)) * unit;
      q.x1 = q.x0 + static_cast<float>(g.width) * unit;
      q.y1 = (baseline + static_cast<float>(g.top)) * unit;
      q.y0 = q.y1 - static_cast<float>(g.height) * unit;
      const AtlasUV uv = AtlasUVOf(g);
      q.u0 = uv.u0;
      q.v0 = uv.v0;
      q.u1 = uv.u1;
      q.v1 = uv.v1;
      out.push_back(q);
    });
  }
}

}  // namespace kx::render::gl
