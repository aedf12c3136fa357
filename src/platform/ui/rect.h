// UIRect: the layout rectangle of a UI object, placed inside its parent's rectangle.
//
// Every UI object under a Canvas carries one (an object without one stretches over its
// parent's rectangle). Rectangles are in reference units of the canvas (1080 × 1920, origin
// at the bottom left, y up) and are computed through the parents on each call:
//   the anchors pick two points of the parent rectangle (0,0 its bottom left, 1,1 its top
//   right); the rectangle's size is the distance between them plus `sizeDelta`; its pivot
//   point sits at the anchors' pivot-weighted point plus `anchoredPosition`.
// With both anchors at one point this is a fixed-size box placed relative to that point; with
// anchors (0,0)-(1,1) and sizeDelta 0 it fills its parent.
//
// The object's transform local scale (x, y) scales the rectangle, and everything under it,
// about its pivot, so punch-scale effects show and are hit tested as drawn. The transform's
// position and rotation are not used by UI objects.
#pragma once

#include "platform/engine/engine.h"

namespace kx::ui {

using engine::Vec2;

class Canvas;

// An axis-aligned rectangle: `min` its bottom-left corner, `size` its width and height.
struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Edges count as inside, so a tap on the border of two touching buttons is not lost.
  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x &&
           point.y <= min.y + size.y;
  }
  bool operator==(const Rect&) const = default;
};

class UIRect final : public engine::Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};  // reference units, from the anchors to the pivot
  Vec2 sizeDelta{100.0f};       // reference units added to the anchors' span

  // Fills the parent: anchors (0,0)-(1,1), no size delta, centred.
  void Stretch();
  // A fixed-size box around a point of the parent (anchors at `anchor`).
  void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = Vec2(0.5f));

  // The rectangle in its own layout units, before any scale, relative to its pivot: min is
  // -size × pivot (what the anchors and the parent's size say).
  Rect LocalRect() const;
  // The rectangle on the canvas in reference units, as drawn (parents' and own scale).
  Rect WorldRect() const;
  // Its width and height before scale.
  Vec2 size() const { return LocalRect().size; }
  // Sets sizeDelta so the rectangle gets this width and height.
  void SetSize(Vec2 size);

  // The canvas this object is drawn on (the nearest one above it, itself included).
  Canvas* canvas() const;
};

// The rectangle of any object under a canvas, in reference units as drawn: through UIRects
// where present, stretched over the parent where not. Objects outside any canvas get an
// empty rectangle at the origin.
Rect WorldRectOf(const engine::GameObject& object);

}  // namespace kx::ui
