// TextAtlas: glyphs of one font rasterised on demand (SDL2_ttf) into one coverage image the
// GL renderer uploads as a texture, and the layout of UTF-8 texts into glyph quads (lines
// broken at '\n' and, when asked, wrapped to the box's width; best fit; see text_layout.h).
//
// Glyphs are keyed by code point and pixel size, packed in shelves into an image kAtlasSize
// pixels wide, one byte (coverage) a pixel, row 0 at the top. The image starts
// kAtlasFirstRows high and doubles as the shelves need, up to a square of kAtlasSize: a run
// that sets a few sizes holds a few hundred KiB, not the whole square twice (here and in GL).
// Texture coordinates are of the whole square (v = y / kAtlasSize), so glyphs placed before
// the image grew keep theirs; the shaders scale v by kAtlasSize / height(). New glyphs mark
// the image changed (`version()` goes up) so the renderer re-uploads it. When the atlas is full
// a glyph is laid out by its advance but not drawn, with one error line: a visible gap, not a
// crash. No GL here: the atlas works, and is tested, without a display.
//
// A code point the font lacks draws the font's own missing-glyph box. Byte sequences that are
// not UTF-8 read as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gl/draw_list.h"
#include "platform/gl/text_layout.h"
#include "platform/ui/text.h"

typedef struct _TTF_Font TTF_Font;

namespace kx::render::gl {

inline constexpr int kAtlasSize = 2048;
inline constexpr int kAtlasFirstRows = 128;

// The packaged font covering the currencies' signs ($ ¥ € £ ₱ ₩).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct AtlasGlyph {
  int x = 0, y = 0;           // top-left in the atlas, pixels
  int width = 0, height = 0;  // 0 for blanks and glyphs that did not fit
  int bearingX = 0;           // pen to the image's left edge
  int top = 0;                // baseline up to the image's top edge
  int advance = 0;            // pen step to the next glyph
};

// Where a glyph's image lies in the atlas (texture coordinates 0..1, v down).
struct AtlasUV {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
inline AtlasUV AtlasUVOf(const AtlasGlyph& g) {
  constexpr float kInverse = 1.0f / static_cast<float>(kAtlasSize);
  return {static_cast<float>(g.x) * kInverse, static_cast<float>(g.y) * kInverse,
          static_cast<float>(g.x + g.width) * kInverse,
          static_cast<float>(g.y + g.height) * kInverse};
}

// One glyph placed on the screen: where (drawable pixels, y down) and which part of the atlas
// (texture coordinates 0..1, v down).
struct GlyphQuad {
  PixelRect rect;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// How a text is set: its size in drawable pixels, whether it wraps to the box's width, and
// for best fit the smallest size it may shrink to (0: no best fit, always `pixelSize`).
struct TextStyle {
  int pixelSize = 0;
  int minPixelSize = 0;
  bool wrap = false;
};

// Decodes UTF-8 into code points (bad bytes become U+FFFD); the second form reuses `out`.
std::u32string DecodeUtf8(std::string_view text);
void DecodeUtf8(std::string_view text, std::u32string& out);

class TextAtlas {
 public:
  TextAtlas() = default;
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  // Opens the font; false with `error` filled when it cannot (no file, not a font).
  bool Open(const std::string& fontPath, std::string& error);
  bool isOpen() const { return font_ != nullptr; }

  // The glyph of `codePoint` at `pixelSize` (clamped to 1..512), rasterised on first use.
  const AtlasGlyph& Glyph(char32_t codePoint, int pixelSize);
  // Baseline-to-baseline distance and ascent at `pixelSize`.
  int LineHeight(int pixelSize);
  int Ascent(int pixelSize);
  // Width in pixels of the widest line of `text` at `pixelSize`.
  float Measure(std::string_view text, int pixelSize);
  // The pen step of `codePoint` at `pixelSize`, without rasterising it (best fit tries sizes
  // it never draws).
  int Advance(char32_t codePoint, int pixelSize);

  // Sets one line of glyphs from `pen` (atlas pixels, along the baseline): calls
  // `place(glyph, pen)` for each glyph with an image and moves the pen on by each advance,
  // blanks included. Both the screen's and the world's texts are set by it.
  template <typename Place>
  void SetLine(std::u32string_view codePoints, int pixelSize, float pen, Place&& place) {
    for (const char32_t cp : codePoints) {
      const AtlasGlyph& g = Glyph(cp, pixelSize);
      if (g.width > 0) place(g, pen);
      pen += static_cast<float>(g.advance);
    }
  }

  // Appends the quads of `text` laid out in `box` with `alignment`; lines break at '\n' only.
  void Layout(std::string_view text, int pixelSize, const PixelRect& box,
              ui::TextAlignment alignment, std::vector<GlyphQuad>& out);
  // The same with wrapping and best fit as `style` says; answers the pixel size used.
  int Layout(std::string_view text, const TextStyle& style, const PixelRect& box,
             ui::TextAlignment alignment, std::vector<GlyphQuad>& out);

  // Coverage, kAtlasSize × height() bytes, row 0 at the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int height() const { return height_; }
  std::uint64_t version() const { return version_; }

 private:
  void UseSize(int pixelSize);
  // Breaks decoded_ into textLines_ at `pixelSize` (wrapped to `maxWidth` when > 0).
  void BreakDecoded(int pixelSize, float maxWidth);
  AtlasGlyph Rasterise(char32_t codePoint);
  bool Reserve(int width, int height, int& x, int& y);

  TTF_Font* font_ = nullptr;
  bool ttfStarted_ = false;
  int currentSize_ = 0;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  std::vector<std::uint8_t> pixels_;
  int height_ = 0;  // rows of pixels_ (kAtlasFirstRows, doubled as needed, to kAtlasSize)
  std::uint64_t version_ = 0;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;  // 1-pixel margins keep filtering clean
  bool fullReported_ = false;
  // Reused by every layout and measure, so drawing a frame's texts does not allocate.
  std::u32string decoded_;
  std::vector<std::u32string_view> lines_;
  std::unordered_map<std::uint64_t, int> advances_;  // of sizes not rasterised, by KeyOf
  std::vector<float> lineAdvances_;
  std::vector<TextLine> textLines_;
};

}  // namespace kx::render::gl
