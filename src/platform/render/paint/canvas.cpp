/*
 * Paints antialiased shapes into a float RGBA buffer and converts the result to an 8-bit picture.
 * Rounded shapes, discs, rings and lines are given as signed distances, negative inside, which
 * ByDistance turns into coverage; polygons count samples and stamps bring their own coverage.
 * Every drawing call ends in Blend, which clips to the canvas and composites at once, so later
 * shapes lie over earlier ones. Take empties the buffer and must be the last call on a canvas.
 */
#include "platform/render/paint/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/pixel_index.h"

namespace kx::render::paint {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance to the edge of a rounded rectangle with centre (cx, cy) and half sizes hx, hy.
// The rectangle is shrunk by r, the distance to that is measured, and r is taken off again. With
// hx 10 and r 4, a point 10 right of the centre has qx 4 and a negative qy, giving 4 - 4 = 0: on
// the edge. Needs r no larger than hx or hy.
float RoundRectDistance(float x, float y, float cx, float cy, float hx, float hy, float r) {
  const float qx = std::abs(x - cx) - (hx - r);
  const float qy = std::abs(y - cy) - (hy - r);
  const float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
  // The min term counts only inside the shrunk rectangle, where the outside part is 0.
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

// t is not clamped, so values outside 0..1 run past a or b.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Scaled(Color c, float factor) {
  return {Clamp01(c.r * factor), Clamp01(c.g * factor), Clamp01(c.b * factor), c.a};
}

// The buffer is sized from width_ and height_, not the arguments, so both must be declared before
// rgba_. Sizes below 1 become 1.
Canvas::Canvas(int width, int height, Color fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      rgba_(PixelCount(width_, height_) * 4) {
  for (std::size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = fill.r;
    rgba_[i + 1] = fill.g;
    rgba_[i + 2] = fill.b;
    rgba_[i + 3] = fill.a;
  }
}

// Source-over for colours that are not premultiplied: the colours are weighted by their alphas,
// then divided by the resulting alpha. Half-opaque paint on a clear pixel therefore keeps its full
// colour with alpha 0.5, rather than darkening towards the clear pixel's black.
void Canvas::Blend(int x, int y, Color color, float coverage) {
  // Callers such as Stamp rely on this to drop pixels off the canvas.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = Clamp01(color.a) * Clamp01(coverage);
  if (a <= 0.0f) return;
  float* p = &rgba_[PixelIndex(x, y, width_) * 4];
  const float below = p[3] * (1.0f - a);
  const float out = a + below;
  const float source[3] = {Clamp01(color.r), Clamp01(color.g), Clamp01(color.b)};
  for (int c = 0; c < 3; ++c) p[c] = out > 0.0f ? (source[c] * a + p[c] * below) / out : 0.0f;
  p[3] = out;
}

Color Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const float* p = &rgba_[PixelIndex(x, y, width_) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::ByDistance(float x0, float y0, float x1, float y1, Color color,
                        const std::function<float(float, float)>& distance) {
  // One pixel wider than the box on each side, so the soft edge is not cut off.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // The edge fades over one pixel: a centre on the edge (d 0) gets coverage 0.5, one half a
      // pixel inside gets 1, and one half a pixel outside gets 0.
      Blend(x, y, color, Clamp01(0.5f - d));
    }
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius, Color color) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
  // Held to the shorter half side, so an oversized radius gives round ends instead of a broken
  // distance.
  const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
  ByDistance(x0, y0, x1, y1, color,
             [=](float x, float y) { return RoundRectDistance(x, y, cx, cy, hx, hy, r); });
}

void Canvas::RoundFrame(float x0, float y0, float x1, float y1, float radius, float thickness,
                        Color color) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
  ByDistance(x0, y0, x1, y1, color, [=](float x, float y) {
    const float d = RoundRectDistance(x, y, cx, cy, hx, hy, r);
    // Keeps the band from the edge to `thickness` inside it. With thickness 3, d -1 gives max(-1,
    // -2) = -1, painted; d -5 gives max(-5, 2) = 2, left alone.
    return std::max(d, -d - thickness);
  });
}

void Canvas::Disc(float cx, float cy, float radius, Color color) {
  ByDistance(cx - radius, cy - radius, cx + radius, cy + radius, color,
             [=](float x, float y) { return Length(x - cx, y - cy) - radius; });
}

void Canvas::Ring(float cx, float cy, float radius, float thickness, Color color) {
  ByDistance(cx - radius, cy - radius, cx + radius, cy + radius, color, [=](float x, float y) {
    const float d = Length(x - cx, y - cy) - radius;
    return std::max(d, -d - thickness);
  });
}

void Canvas::Line(Vec2 from, Vec2 to, float width, Color color) {
  const float half = width * 0.5f;
  const Vec2 along = to - from;
  // The floor avoids dividing by zero when both ends coincide; the line is then a dot of diameter
  // `width`.
  const float length2 = std::max(1e-6f, along.x * along.x + along.y * along.y);
  ByDistance(std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
             std::max(from.x, to.x) + half, std::max(from.y, to.y) + half, color,
             [=](float x, float y) {
               const Vec2 p{x - from.x, y - from.y};
               // The nearest place along the segment, 0 at `from` and 1 at `to`. Clamping it gives
               // the line round ends reaching half the width past each point.
               const float t = std::clamp((p.x * along.x + p.y * along.y) / length2, 0.0f, 1.0f);
               return Length(p.x - along.x * t, p.y - along.y * t) - half;
             });
}

void Canvas::Polygon(const std::vector<Vec2>& points, Color color) {
  if (points.size() < 3) return;
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const Vec2& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Even-odd rule: a ray towards +x flips `in` at each edge it crosses, so doubly enclosed parts
  // of a self-crossing outline stay empty. The last point joins back to the first.
  auto inside = [&points](float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vec2 a = points[i], b = points[j];
      // Comparing strictly on both ends counts a shared corner once and skips level edges, so b.y
      // - a.y is never 0 in the division.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  // Sixteen samples a pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way; 8 hits give
  // coverage 0.5.
  constexpr int kSamples = 4;
  const int ix0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                         static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
      if (hits) Blend(x, y, color, static_cast<float>(hits) / (kSamples * kSamples));
    }
}

void Canvas::Shade(const std::function<Color(float, float)>& shade) {
  ShadeBox(0, 0, width_, height_, shade);
}

// x1 and y1 are exclusive. `shade` receives pixel centres in canvas coordinates, not relative to
// the box, and its colour is blended over what is there.
void Canvas::ShadeBox(int x0, int y0, int x1, int y1,
                      const std::function<Color(float, float)>& shade) {
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x)
      Blend(x, y, shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

// `coverage` must hold w * h values, row by row from the top; (x, y) is where its first value
// lands and may be negative.
void Canvas::Stamp(const std::vector<float>& coverage, int w, int h, int x, int y, Color color) {
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (const float c = coverage[PixelIndex(col, row, w)]; c > 0.0f)
        Blend(x + col, y + row, color, c);
}

render::Picture Canvas::Take() && {
  render::Picture picture;
  picture.width = width_;
  picture.height = height_;
  picture.rgba.resize(rgba_.size());
  // Clamped here because the constructor stores its fill as given. Adding 0.5 rounds to nearest:
  // 0.5 becomes 128.
  for (std::size_t i = 0; i < rgba_.size(); ++i)
    picture.rgba[i] = static_cast<std::uint8_t>(Clamp01(rgba_[i]) * 255.0f + 0.5f);
  rgba_.clear();
  return picture;
}

// Averages each 2 x 2 block into one pixel. An odd last column or row is dropped, and a side of 1
// becomes 0.
render::Picture HalfSize(const render::Picture& picture) {
  render::Picture half;
  half.width = picture.width / 2;
  half.height = picture.height / 2;
  half.rgba.resize(PixelCount(half.width, half.height) * 4);
  const auto at = [&](int x, int y) {
    return picture.rgba.data() + PixelIndex(x, y, picture.width) * 4;
  };
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      const std::uint8_t* quad[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                     at(2 * x + 1, 2 * y + 1)};
      int alpha = 0;
      int colour[3] = {0, 0, 0};
      for (const std::uint8_t* p : quad) {
        alpha += p[3];
        // Weighted by alpha so that clear pixels don't tint the edges: one opaque red pixel among
        // three clear ones gives pure red with alpha (255 + 2) / 4 = 64.
        for (int c = 0; c < 3; ++c) colour[c] += p[c] * p[3];
      }
      std::uint8_t* out = half.rgba.data() + PixelIndex(x, y, half.width) * 4;
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(alpha ? (colour[c] + alpha / 2) / alpha : 0);
      out[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
    }
  return half;
}

}  // namespace kx::render::paint
