#include "platform/gl/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::render::gl {
namespace {

// Two opposite borders that do not fit `extent` shrink in proportion.
void FitBorders(float extent, float& low, float& high) {
  low = std::max(low, 0.0f);
  high = std::max(high, 0.0f);
  const float both = low + high;
  if (both > extent && both > 0.0f) {
    const float k = std::max(extent, 0.0f) / both;
    low *= k;
    high *= k;
  }
}

}  // namespace

void SliceQuads(const PixelRect& rect, Insets screen, const UVRect& uv, Insets picture,
                std::vector<UIQuad>& out) {
  FitBorders(rect.width, screen.left, screen.right);
  FitBorders(rect.height, screen.top, screen.bottom);
  const float xs[4] = {rect.x, rect.x + screen.left, rect.x + rect.width - screen.right,
                       rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + screen.top, rect.y + rect.height - screen.bottom,
                       rect.y + rect.height};
  // The picture's borders are never squeezed: a shrunken corner shows the whole corner, smaller.
  const float us[4] = {uv.u0, uv.u0 + picture.left, uv.u1 - picture.right, uv.u1};
  const float vs[4] = {uv.v0, uv.v0 + picture.top, uv.v1 - picture.bottom, uv.v1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const float width = xs[col + 1] - xs[col];
      const float height = ys[row + 1] - ys[row];
      if (width <= 0.0f || height <= 0.0f) continue;
      out.push_back(
          {{xs[col], ys[row], width, height}, {us[col], vs[row], us[col + 1], vs[row + 1]}});
    }
  }
}

void RadialFan(const PixelRect& rect, const UVRect& uv, float fill, bool anticlockwise,
               std::vector<UIPoint>& out) {
  if (!(fill > 0.0f)) return;  // NaN too
  fill = std::min(fill, 1.0f);
  // Work on the unit square (x right, y down); `side` mirrors x for the anticlockwise sweep.
  const float side = anticlockwise ? -1.0f : 1.0f;
  auto point = [&](float nx, float ny) {
    const float x = 0.5f + side * (nx - 0.5f);
    return UIPoint{rect.x + x * rect.width, rect.y + ny * rect.height, uv.u0 + x * (uv.u1 - uv.u0),
                   uv.v0 + ny * (uv.v1 - uv.v0)};
  };
  const UIPoint centre = point(0.5f, 0.5f);
  // The square's outline clockwise from the top middle; each stretch spans an eighth of a
  // turn from the top and the bottom middles, a quarter along the sides' corners in between.
  struct Corner {
    float turn, nx, ny;
  };
  static constexpr Corner kOutline[] = {{0.0f, 0.5f, 0.0f},   {0.125f, 1.0f, 0.0f},
                                        {0.375f, 1.0f, 1.0f}, {0.625f, 0.0f, 1.0f},
                                        {0.875f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}};
  for (std::size_t i = 0; i + 1 < std::size(kOutline); ++i) {
    const Corner& from = kOutline[i];
    if (fill <= from.turn) break;
    Corner to = kOutline[i + 1];
    if (fill < to.turn) {
      // Where the ray at this angle leaves the square.
      const float angle = fill * 2.0f * std::numbers::pi_v<float>;
      const float dx = std::sin(angle), dy = -std::cos(angle);
      const float reach = 0.5f / std::max(std::abs(dx), std::abs(dy));
      to = {fill, 0.5f + dx * reach, 0.5f + dy * reach};
    }
    out.push_back(centre);
    out.push_back(point(from.nx, from.ny));
    out.push_back(point(to.nx, to.ny));
  }
}

}  // namespace kx::render::gl
