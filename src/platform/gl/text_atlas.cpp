/*
 * Turns UTF-8 text into positioned glyph quads over a single-channel image that fills up as glyphs
 * are first needed. Text is decoded to code points, broken into lines from the glyphs' advances,
 * then placed line by line; only glyphs fetched through Glyph are rasterised into the image. One
 * font handle serves every size, so the size must be set before any metric is read or glyph
 * rendered. The decoded text and its lines live in members that the next Measure or Layout
 * overwrites. The version goes up whenever the image's contents change, and until Open succeeds
 * the measures are zero and nothing is laid out.
 */
#include "platform/gl/text_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/paint/font_library.h"
#include "platform/render/pixel_index.h"

namespace kx::render::gl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kMaxPixelSize = 512;

std::uint64_t KeyOf(char32_t codePoint, int pixelSize) {
  // The size fills the upper 32 bits and the code point the lower, so no two pairs share a key.
  // Callers clamp the size first.
  return (static_cast<std::uint64_t>(pixelSize) << 32) | codePoint;
}

int ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxPixelSize); }

// Lines of `text` as views into it, into `out` (cleared first).
void SplitLines(const std::u32string& text, std::vector<std::u32string_view>& out) {
  // The views point into `text` and last only while it is unchanged. An empty text gives one empty
  // line, and a trailing newline adds an empty line after it.
  out.clear();
  std::u32string_view rest(text);
  for (;;) {
    const auto end = rest.find(U'\n');
    out.push_back(rest.substr(0, end));
    if (end == std::u32string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  DecodeUtf8(text, out);
  return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
  // Decoding never fails: a malformed piece becomes one replacement character and reading goes on
  // behind it.
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    // The lead byte tells how many continuation bytes follow, each adding six bits. E2 82 AC
    // starts with 2, becomes 0x82 and ends as 0x20AC, the euro sign.
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // A continuation byte without a lead, or a byte no sequence starts with: only this one is
      // skipped.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= text.size()) break;
      const auto next = static_cast<unsigned char>(text[i + j]);
      if ((next & 0xC0) != 0x80) break;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (j <= static_cast<std::size_t>(extra)) {  // cut short: replace what was read
      out.push_back(kReplacement);
      // The byte that broke the sequence is not consumed: E2 82 41 gives one replacement and then
      // the letter A.
      i += j;
      continue;
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, so the pair becomes a single
    // replacement.
    const bool valid = cp >= kMinimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(valid ? cp : kReplacement);
    i += j;
  }
}

TextAtlas::~TextAtlas() {
  std::lock_guard lock(paint::FontLibraryMutex());
  // The font has to be closed while the library is still running.
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

bool TextAtlas::Open(const std::string& fontPath, std::string& error) {
  std::lock_guard lock(paint::FontLibraryMutex());
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start the font library: ") + TTF_GetError();
      return false;
    }
    ttfStarted_ = true;
  }
  // The new font is opened before the old one is closed, so a failed Open leaves the previous font
  // and its glyphs in use.
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 32);
  if (!font) {
    error = "cannot open the font \"" + fontPath + "\": " + TTF_GetError();
    return false;
  }
  if (font_) TTF_CloseFont(font_);
  font_ = font;
  currentSize_ = 32;
  // Cached glyphs and advances belong to the old font and point into the image that is cleared
  // here.
  glyphs_.clear();
  advances_.clear();
  height_ = kAtlasFirstRows;
  pixels_.assign(PixelCount(kAtlasSize, height_), 0);
  // Packing starts at 1, leaving a clear pixel along the left and top edges.
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  fullReported_ = false;
  ++version_;
  return true;
}

void TextAtlas::UseSize(int pixelSize) {
  if (pixelSize == currentSize_) return;
  TTF_SetFontSize(font_, pixelSize);
  currentSize_ = pixelSize;
}

int TextAtlas::LineHeight(int pixelSize) {
  if (!font_) return 0;
  UseSize(ClampSize(pixelSize));
  return TTF_FontLineSkip(font_);
}

int TextAtlas::Ascent(int pixelSize) {
  if (!font_) return 0;
  UseSize(ClampSize(pixelSize));
  return TTF_FontAscent(font_);
}

// Packs boxes left to right on shelves as tall as their tallest box, with a clear pixel between
// neighbours. A 10x12 box and then an 8x15 one land at (1, 1) and (12, 1), and the next shelf
// starts at y = 17. On false, x and y are left untouched.
bool TextAtlas::Reserve(int width, int height, int& x, int& y) {
  if (width + 2 > kAtlasSize || height + 2 > kAtlasSize) return false;
  if (shelfX_ + width + 1 > kAtlasSize) {  // next shelf
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + 1 > kAtlasSize) return false;
  // The check above guarantees the box fits within kAtlasSize rows, so the doubling, capped there,
  // comes to an end.
  if (shelfY_ + height + 1 > height_) {
    // Rows are whole lines of the image: growing appends clear rows and moves nothing.
    while (shelfY_ + height + 1 > height_) height_ = std::min(height_ * 2, kAtlasSize);
    pixels_.resize(PixelCount(kAtlasSize, height_), 0);
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + 1;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

AtlasGlyph TextAtlas::Rasterise(char32_t codePoint) {
  AtlasGlyph glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  // Every early return below still gives a glyph that Glyph caches, so a failure is not tried
  // again for each text. Once the metrics are known the advance is kept, and the text holds its
  // spacing even where a glyph cannot be drawn.
  if (TTF_GlyphMetrics32(font_, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
  glyph.advance = advance;
  glyph.bearingX = minX;
  glyph.top = maxY;
  SDL_Surface* rendered =
      TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return glyph;  // a blank (space) has nothing to draw
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so alpha is the fourth byte
  // of a pixel.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return glyph;
  // The rendered surface starts at the pen (or at a negative left bearing) and at the
  // font's ascent line; only its inked box goes into the atlas.
  const int ascent = TTF_FontAscent(font_);
  const int originX = std::min(0, minX);
  SDL_LockSurface(surface);
  const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
  auto alphaAt = [&](int col, int row) { return src[row * surface->pitch + col * 4 + 3]; };
  // The bounds start inside out; a surface with no ink leaves them so, which gives a width and
  // height of 0 and takes no room in the atlas.
  int left = surface->w, right = 0, top = surface->h, bottom = 0;
  for (int row = 0; row < surface->h; ++row)
    for (int col = 0; col < surface->w; ++col)
      if (alphaAt(col, row) != 0) {
        left = std::min(left, col);
        right = std::max(right, col + 1);
        top = std::min(top, row);
        bottom = std::max(bottom, row + 1);
      }
  const int width = right > left ? right - left : 0;
  const int height = bottom > top ? bottom - top : 0;
  int x = 0, y = 0;
  if (width > 0 && height > 0) {
    if (Reserve(width, height, x, y)) {
      for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
          pixels_[PixelIndex(x + col, y + row, kAtlasSize)] = alphaAt(left + col, top + row);
      glyph.x = x;
      glyph.y = y;
      glyph.width = width;
      glyph.height = height;
      // Both offsets are measured from the pen on the baseline. With an ascent of 25 and the first
      // inked row at 7, the glyph's top lies 18 pixels above the baseline.
      glyph.bearingX = originX + left;
      glyph.top = ascent - top;
      ++version_;
    } else if (!fullReported_) {
      // Logged once until the next Open, as every further glyph that does not fit would come
      // through here.
      fullReported_ = true;
      log::Error("text atlas is full: some glyphs are not drawn");
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return glyph;
}

const AtlasGlyph& TextAtlas::Glyph(char32_t codePoint, int pixelSize) {
  static const AtlasGlyph kNone;
  if (!font_) return kNone;
  // Clamped before the key is made, so sizes 600 and 512 share one entry.
  pixelSize = ClampSize(pixelSize);
  const std::uint64_t key = KeyOf(codePoint, pixelSize);
  if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
  UseSize(pixelSize);
  return glyphs_.emplace(key, Rasterise(codePoint)).first->second;
}

// The width of the widest line, 0 for an empty text. It goes through Glyph, so measuring also
// rasterises the characters into the atlas.
float TextAtlas::Measure(std::string_view text, int pixelSize) {
  float widest = 0.0f;
  DecodeUtf8(text, decoded_);
  SplitLines(decoded_, lines_);
  for (const std::u32string_view line : lines_) {
    float width = 0.0f;
    for (const char32_t cp : line) width += static_cast<float>(Glyph(cp, pixelSize).advance);
    widest = std::max(widest, width);
  }
  return widest;
}

int TextAtlas::Advance(char32_t codePoint, int pixelSize) {
  if (!font_) return 0;
  pixelSize = ClampSize(pixelSize);
  const std::uint64_t key = KeyOf(codePoint, pixelSize);
  // Looks first among the rasterised glyphs, then among advances already asked for, and only then
  // asks the font. Nothing is drawn, so trying many sizes in Layout takes no room in the atlas. A
  // failed lookup is remembered as 0.
  if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second.advance;
  if (auto found = advances_.find(key); found != advances_.end()) return found->second;
  UseSize(pixelSize);
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) advance = 0;
  advances_.emplace(key, advance);
  return advance;
}

void TextAtlas::BreakDecoded(int pixelSize, float maxWidth) {
  // Works on decoded_, which the caller must have filled, and leaves the result in textLines_.
  lineAdvances_.clear();
  for (const char32_t cp : decoded_)
    lineAdvances_.push_back(static_cast<float>(Advance(cp, pixelSize)));
  BreakLines(decoded_, lineAdvances_, maxWidth, textLines_);
}

void TextAtlas::Layout(std::string_view text, int pixelSize, const PixelRect& box,
                       ui::TextAlignment alignment, std::vector<GlyphQuad>& out) {
  Layout(text, TextStyle{pixelSize, 0, false}, box, alignment, out);
}

int TextAtlas::Layout(std::string_view text, const TextStyle& style, const PixelRect& box,
                      ui::TextAlignment alignment, std::vector<GlyphQuad>& out) {
  if (!font_) return 0;
  const int largest = ClampSize(style.pixelSize);
  // Zero stands for no wrapping, so a wrapped box narrower than a pixel counts as one pixel wide
  // rather than as unwrapped.
  const float maxWidth = style.wrap ? std::max(box.width, 1.0f) : 0.0f;
  DecodeUtf8(text, decoded_);
  int pixelSize = largest;
  // A minimum above 0 turns fitting on. It is held to the largest size at most, so the range is
  // never upside down.
  if (style.minPixelSize > 0) {
    constexpr float kSlack = 0.01f;
    pixelSize =
        BestFitSize(largest, ClampSize(std::min(style.minPixelSize, largest)), [&](int size) {
          // A size fits when all its lines together are no taller than the box and none is wider.
          // Three lines of 20 in a box 50 high fail.
          BreakDecoded(size, maxWidth);
          const float height =
              static_cast<float>(LineHeight(size)) * static_cast<float>(textLines_.size());
          if (height > box.height + kSlack) return false;
          for (const TextLine& line : textLines_)
            if (line.width > box.width + kSlack) return false;
          return true;
        });
  }
  // The trials overwrite textLines_, and the last size tried need not be the one chosen, so the
  // lines are broken again.
  BreakDecoded(pixelSize, maxWidth);
  const float lineHeight = static_cast<float>(LineHeight(pixelSize));
  const float ascent = static_cast<float>(Ascent(pixelSize));
  const float blockHeight = lineHeight * static_cast<float>(textLines_.size());

  // The nine alignments count row by row: 5 gives column 2 and row 1, the right of the middle row.
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
  float top = box.y;
  // A block taller than the box gives a negative offset here and sticks out equally above and
  // below; aligned to the bottom it sticks out at the top.
  if (row == 1) top = box.y + (box.height - blockHeight) * 0.5f;
  if (row == 2) top = box.y + box.height - blockHeight;

  for (std::size_t i = 0; i < textLines_.size(); ++i) {
    const TextLine& line = textLines_[i];
    float pen = box.x;
    if (column == 1) pen = box.x + (box.width - line.width) * 0.5f;
    if (column == 2) pen = box.x + box.width - line.width;
    // Whole pixels keep the glyphs crisp (the atlas is drawn one to one).
    pen = std::round(pen);
    const float baseline = std::round(top + lineHeight * static_cast<float>(i) + ascent);
    const std::u32string_view glyphs =
        std::u32string_view(decoded_).substr(line.begin, line.end - line.begin);
    SetLine(glyphs, pixelSize, pen, [&](const AtlasGlyph& g, float at) {
      const AtlasUV uv = AtlasUVOf(g);
      // The quad's corner is the pen plus the left bearing, and the baseline minus the glyph's top
      // as y grows downwards: baseline 40 and top 18 give y = 22.
      out.push_back({{at + static_cast<float>(g.bearingX), baseline - static_cast<float>(g.top),
                      static_cast<float>(g.width), static_cast<float>(g.height)},
                     uv.u0,
                     uv.v0,
                     uv.u1,
                     uv.v1});
    });
  }
  return pixelSize;
}

}  // namespace kx::render::gl
