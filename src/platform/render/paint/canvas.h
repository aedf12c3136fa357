// Canvas: an RGBA picture the game paints in code, with soft-edged shapes.
//
// Coordinates are pixels from the top-left corner, x right, y down; a pixel's centre is at
// (x + 0.5, y + 0.5). Every shape is laid over what is there (source over), its edge
// smoothed over about one pixel, so pictures look clean when the renderer scales them.
// Everything is plain arithmetic: the same calls paint the same bytes on every machine.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/color.h"
#include "platform/render/picture_book.h"

namespace kx::render::paint {

using engine::Vec2;
using kx::render::Color;

class Canvas {
 public:
  Canvas(int width, int height, Color fill = Color::Clear());

  int width() const { return width_; }
  int height() const { return height_; }

  // Lays `color` over one pixel with `coverage` (0..1) of it covered.
  void Blend(int x, int y, Color color, float coverage = 1.0f);
  Color At(int x, int y) const;

  void RoundRect(float x0, float y0, float x1, float y1, float radius, Color color);
  // The outline of a rounded rectangle, `thickness` wide, inside its edge.
  void RoundFrame(float x0, float y0, float x1, float y1, float radius, float thickness,
                  Color color);
  void Disc(float cx, float cy, float radius, Color color);
  void Ring(float cx, float cy, float radius, float thickness, Color color);
  void Line(Vec2 from, Vec2 to, float width, Color color);
  // A closed polygon (any winding; crossings by the even-odd rule), 4x4 samples a pixel.
  void Polygon(const std::vector<Vec2>& points, Color color);
  // Colours every pixel by `shade(x, y)` (pixel centres), laid over what is there.
  void Shade(const std::function<Color(float x, float y)>& shade);
  // The same within the box [x0, x1) x [y0, y1) alone.
  void ShadeBox(int x0, int y0, int x1, int y1,
                const std::function<Color(float x, float y)>& shade);
  // Lays coverage (0..1 a pixel, `w` x `h`, rows from the top) at (x, y) in `color`.
  void Stamp(const std::vector<float>& coverage, int w, int h, int x, int y, Color color);

  render::Picture Take() &&;

 private:
  // Blends `color` over the box by the coverage `distance` gives (signed, negative inside).
  void ByDistance(float x0, float y0, float x1, float y1, Color color,
                  const std::function<float(float x, float y)>& distance);

  int width_;
  int height_;
  std::vector<float> rgba_;  // straight (not premultiplied) colour, 0..1
};

// The picture at half its width and height (odd edges dropped), each pixel the mean of the
// four it covers, weighted by their opacity so clear pixels do not darken edges: a face
// painted at twice the size it is shown at comes out smooth in a quarter of the memory.
render::Picture HalfSize(const render::Picture& picture);

// Colour helpers for painting.
Color Mix(Color a, Color b, float t);
Color Scaled(Color c, float factor);  // rgb times `factor`, alpha kept

}  // namespace kx::render::paint
