#include "platform/ui/rect.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace kx::ui {
namespace detail {
namespace {

// The rectangle the anchors of `rect` describe in a parent rectangle, in the parent's layout
// space.
Rect AnchoredIn(const UIRect& rect, const Rect& parent) {
  const Vec2 anchorLow = parent.min + parent.size * rect.anchorMin;
  const Vec2 anchorHigh = parent.min + parent.size * rect.anchorMax;
  const Vec2 size = (anchorHigh - anchorLow) + rect.sizeDelta;
  const Vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * rect.pivot + rect.anchoredPosition;
  return {pivotPoint - size * rect.pivot, size};
}

}  // namespace

Rect Frame::World() const {
  Vec2 a = origin + scale * local.min;
  Vec2 b = origin + scale * local.max();
  return {glm::min(a, b), glm::abs(b - a)};
}

Frame RootFrame(const Rect& canvasRect) {
  Frame f;
  f.origin = canvasRect.min;
  f.local = {Vec2(0.0f), canvasRect.size};
  return f;
}

Frame ChildFrame(const Frame& parent, const engine::GameObject& child) {
  const UIRect* rect = child.GetComponent<UIRect>();
  const Rect placed = rect ? AnchoredIn(*rect, parent.local) : parent.local;
  const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  const Vec2 pivotPoint = placed.min + placed.size * pivot;
  const engine::Vec3& s = child.transform.localScale;
  Frame f;
  f.origin = parent.origin + parent.scale * pivotPoint;
  f.scale = parent.scale * Vec2(s.x, s.y);
  f.local = {-placed.size * pivot, placed.size};
  return f;
}

bool FrameOf(const engine::GameObject& object, Frame& out) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    out = RootFrame(canvas->RootRect());
    // The canvas object's own scale is not used: a canvas always covers its window.
    return true;
  }
  const engine::GameObject* parent = object.parent();
  if (!parent) return false;
  Frame parentFrame;
  if (!FrameOf(*parent, parentFrame)) return false;
  out = ChildFrame(parentFrame, object);
  return true;
}

}  // namespace detail

void UIRect::Stretch() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  pivot = Vec2(0.5f);
  anchoredPosition = Vec2(0.0f);
  sizeDelta = Vec2(0.0f);
}

void UIRect::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

Rect UIRect::LocalRect() const {
  detail::Frame f;
  if (!detail::FrameOf(gameObject(), f)) {
    // Outside a canvas the anchors have nothing to span: the size is the size delta.
    return {-sizeDelta * pivot, sizeDelta};
  }
  return f.local;
}

Rect UIRect::WorldRect() const { return WorldRectOf(gameObject()); }

void UIRect::SetSize(Vec2 size) {
  const Vec2 current = LocalRect().size;
  // The anchors' span stays as it is; only the delta changes.
  sizeDelta += size - current;
}

Canvas* UIRect::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect WorldRectOf(const engine::GameObject& object) {
  detail::Frame f;
  if (!detail::FrameOf(object, f)) return {};
  return f.World();
}

}  // namespace kx::ui
