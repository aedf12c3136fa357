/*
 * Rasterises text with SDL_ttf and stamps it into a canvas, fitted to a box. Write renders once at
 * a probe size to measure the ink, derives the size that fits, renders again if that differs, then
 * stamps the rim and the letters. Fonts are opened on demand and cached by size until destruction.
 * The lock covers only the shared font library, not the cache, so one Lettering must not be used
 * by two threads at once.
 */
#include "platform/render/paint/lettering.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/paint/font_library.h"
#include "platform/render/pixel_index.h"

namespace kx::render::paint {
namespace {
constexpr int kProbeSize = 128;  // measured once at this size, then scaled to fit
}

Lettering::Lettering(std::string fontPath) : path_(std::move(fontPath)) {
  // The lock lasts to the end of this if statement and is released before FontOfSize takes it; the
  // mutex is not recursive, so holding it there would deadlock.
  if (std::lock_guard lock(FontLibraryMutex()); TTF_Init() != 0) {
    log::Error(std::string("painted texts are left out: the font library did not start: ") +
               TTF_GetError());
    return;
  }
  started_ = true;
  opened_ = FontOfSize(kProbeSize) != nullptr;
  if (!opened_) log::Error("painted texts are left out: cannot open the font " + path_);
}

Lettering::~Lettering() {
  std::lock_guard lock(FontLibraryMutex());
  // Fonts must be closed before TTF_Quit shuts the library down.
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (started_) TTF_Quit();
}

TTF_Font* Lettering::FontOfSize(int size) {
  size = std::clamp(size, 4, 1024);
  if (auto found = fonts_.find(size); found != fonts_.end()) return found->second;
  TTF_Font* font = nullptr;
  {
    std::lock_guard lock(FontLibraryMutex());
    font = TTF_OpenFont(path_.c_str(), size);
  }
  // A failed open is cached as null too, so the same size is not tried again.
  fonts_.emplace(size, font);
  return font;
}

bool Lettering::Render(std::string_view text, int size, Ink& out) {
  TTF_Font* font = FontOfSize(size);
  if (!font) return false;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  const std::string owned(text);
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended(font, owned.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  // RGBA32 puts alpha in the fourth byte on any byte order. The letters are white, so alpha alone
  // carries the coverage.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  out.coverage.assign(PixelCount(out.width, out.height), 0.0f);
  // The ink box starts inside out so that the first inked pixel sets all four sides. Text without
  // ink, such as spaces, leaves it that way and Render answers false.
  out.inkX0 = out.width, out.inkY0 = out.height, out.inkX1 = 0, out.inkY1 = 0;
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t alpha = row[x * 4 + 3];
      if (!alpha) continue;
      out.coverage[PixelIndex(x, y, out.width)] = alpha / 255.0f;
      out.inkX0 = std::min(out.inkX0, x);
      out.inkY0 = std::min(out.inkY0, y);
      out.inkX1 = std::max(out.inkX1, x + 1);
      out.inkY1 = std::max(out.inkY1, y + 1);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out.inkX1 > out.inkX0 && out.inkY1 > out.inkY0;
}

bool Lettering::Write(Canvas& canvas, std::string_view text, Vec2 centre, Vec2 maxSize, Color color,
                      float outline, Color outlineColor) {
  if (!isOpen() || text.empty() || maxSize.x <= 0.0f || maxSize.y <= 0.0f) return false;
  Ink ink;
  if (!Render(text, kProbeSize, ink)) return false;
  const float inkW = static_cast<float>(ink.inkX1 - ink.inkX0);
  const float inkH = static_cast<float>(ink.inkY1 - ink.inkY0);
  // The rim takes its width from both sides. A 100 x 40 box with outline 2 and probe ink 160 x 96
  // gives min(96 / 160, 36 / 96) = 0.375, so size 48.
  const float fit =
      std::min((maxSize.x - 2.0f * outline) / inkW, (maxSize.y - 2.0f * outline) / inkH);
  const int size = std::max(4, static_cast<int>(std::floor(kProbeSize * fit)));
  // Nothing has touched the canvas yet, so a failure here leaves it unchanged.
  if (size != kProbeSize && !Render(text, size, ink)) return false;

  const float inkCx = (static_cast<float>(ink.inkX0) + static_cast<float>(ink.inkX1)) * 0.5f;
  const float inkCy = (static_cast<float>(ink.inkY0) + static_cast<float>(ink.inkY1)) * 0.5f;
  // Gives the top-left corner of the whole raster, not of the ink: ink from 3 to 13 has its middle
  // at 8, so a centre of 50 puts the raster at 42 and the ink at 45 to 55.
  const int x = static_cast<int>(std::lround(centre.x - inkCx));
  const int y = static_cast<int>(std::lround(centre.y - inkCy));
  if (outline > 0.0f) {
    // The rim: the letters stamped round a circle of offsets under the letters themselves.
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / steps;
      canvas.Stamp(ink.coverage, ink.width, ink.height,
                   x + static_cast<int>(std::lround(std::cos(angle) * outline)),
                   y + static_cast<int>(std::lround(std::sin(angle) * outline)), outlineColor);
    }
  }
  canvas.Stamp(ink.coverage, ink.width, ink.height, x, y, color);
  return true;
}

}  // namespace kx::render::paint
