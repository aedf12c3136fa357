// The shapes of UI pictures in drawable pixels, before any GL: nine-slice quads and the fan
// of a radial fill. Plain functions over plain data, so the UI pass's maths is tested
// headless; the pass turns what they give into vertices.
//
// Coordinates: drawable pixels, origin top left, y down; picture coordinates 0..1 from the
// picture's top-left corner (v down).
#pragma once

#include <vector>

#include "platform/gl/draw_list.h"

namespace kx::render::gl {

// A rectangle of a picture, 0..1 from its top-left corner.
struct UVRect {
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  bool operator==(const UVRect&) const = default;
};

// A part of the screen and the part of the picture drawn on it.
struct UIQuad {
  PixelRect rect;
  UVRect uv;
};

// A corner of a UI triangle.
struct UIPoint {
  float x = 0.0f, y = 0.0f;  // drawable pixels
  float u = 0.0f, v = 0.0f;  // picture coordinates
};

// Distances in from each edge of a rectangle, in the rectangle's own units, y down.
struct Insets {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The nine parts of a sliced picture over `rect` (appended to `out`; parts of no area are
// left out). `screen` is the border on the screen, `picture` the same border on the picture
// (in picture coordinates, within `uv`). Where two opposite screen borders are wider than the
// rectangle they shrink in proportion, meeting in the middle.
void SliceQuads(const PixelRect& rect, Insets screen, const UVRect& uv, Insets picture,
                std::vector<UIQuad>& out);

// The triangles (three points each, appended to `out`) of a pie over `rect` showing `fill`
// (0..1) of a turn, starting straight up from the centre and going clockwise on the screen
// (anticlockwise when `anticlockwise`). Angles are measured on the rectangle mapped to a
// square, and every outer corner lies on the rectangle's edge, so the picture (`uv` over the
// rectangle) is cut exactly where the pie ends and shows unchanged inside it. Nothing for a
// fill of 0; the whole rectangle for 1.
void RadialFan(const PixelRect& rect, const UVRect& uv, float fill, bool anticlockwise,
               std::vector<UIPoint>& out);

}  // namespace kx::render::gl
