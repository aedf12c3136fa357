/*
 * Turns the pointer's press, its travel and the wheel into one clamped offset, which Apply writes
 * to the content. Step works in a fixed order: it takes up a new press, follows or releases it, or
 * else glides, then applies the wheel and clamps to the present length. It also records the
 * numbers of presses that dragged or stopped a glide, and SwallowsTap answers from those.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace kx::ui {

namespace {

// Speed kept from the frames of a drag: a mix that follows the finger within a few frames,
// so a flick's last movement decides the glide.
constexpr float kVelocityBlend = 0.6f;

}  // namespace

void UIScrollView::OnFrame() { Step(engine().time().unscaledDeltaTime); }

void UIScrollView::OnDisable() {
  // A hidden page comes back still: no drag in hand, no glide left over.
  tracking_ = dragging_ = false;
  velocity_ = 0.0f;
  // Counts the current press as already seen, so a finger still down when the view is enabled
  // again does not start a drag.
  seenPress_ = engine().input().Pointer().press;
}

float UIScrollView::MaxScroll() const {
  const UIRect* list = content.get();
  const UIRect* viewport = gameObject().GetComponent<UIRect>();
  if (!list) return 0.0f;
  const float shown = viewport ? viewport->size().y : 0.0f;
  return std::max(0.0f, list->size().y - shown);
}

void UIScrollView::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.0f, MaxScroll());
  velocity_ = 0.0f;
  Apply();
}

float UIScrollView::ReferenceScale(Vec2 screenSize) const {
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  const float scale = canvas ? canvas->FitTo(screenSize).scale : 1.0f;
  return scale > 0.0f ? scale : 1.0f;
}

float UIScrollView::ReferenceY(Vec2 screenPoint) const {
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  // Without a canvas the window's y, which runs down, is negated so that up stays positive.
  if (!canvas) return -screenPoint.y;
  return canvas->FitTo(engine().input().ScreenSize()).ScreenToReference(screenPoint).y;
}

bool UIScrollView::Owns(Vec2 screenPoint) {
  const UIHit hit = tester_.Test(engine(), screenPoint, engine().input().ScreenSize());
  if (!hit.receiver || hit.openDropdown) return false;
  // The nearest enabled view wins, so with nested views only the inner one follows the press.
  return ScrollViewAbove(hit.receiver->gameObject()) == this;
}

bool UIScrollView::SwallowsTap(unsigned press, float travelPixels, Vec2 screenSize) const {
  if (press == 0) return false;
  if (press == stoppedGlidePress_ || press == draggedPress_) return true;
  // At a scale of 0.5, 15 pixels are 30 reference units, past the default threshold of 24.
  return travelPixels / ReferenceScale(screenSize) > dragThreshold;
}

void UIScrollView::Step(float seconds) {
  const engine::Input& input = engine().input();
  const engine::PointerState& pointer = input.Pointer();
  const float before = offset_;

  if (pointer.press != seenPress_) {
    seenPress_ = pointer.press;
    tracking_ = pointer.down && Owns(pointer.downPosition);
    dragging_ = false;
    if (tracking_) {
      if (velocity_ != 0.0f) stoppedGlidePress_ = pointer.press;
      velocity_ = 0.0f;
      pressStartOffset_ = offset_;
      pressStartY_ = ReferenceY(pointer.downPosition);
    }
  }

  if (tracking_) {
    const float moved = ReferenceY(pointer.position) - pressStartY_;
    if (!dragging_ && std::fabs(moved) > dragThreshold) {
      dragging_ = true;
      draggedPress_ = pointer.press;
    }
    if (dragging_) {
      // Measured from the press's start, not the last frame: a start offset of 100 and a finger 50
      // units up give 150.
      const float next = std::clamp(pressStartOffset_ + moved, 0.0f, MaxScroll());
      if (seconds > 0.0f) {
        const float speed = (next - offset_) / seconds;
        // A finger held still drains the speed frame by frame (1000, 400, 160), so a pause before
        // release leaves little glide.
        velocity_ += (speed - velocity_) * kVelocityBlend;
      }
      offset_ = next;
    }
    if (!pointer.down) {
      tracking_ = false;
      if (!dragging_) velocity_ = 0.0f;
      dragging_ = false;
    }
  } else if (velocity_ != 0.0f && seconds > 0.0f) {
    const float limit = MaxScroll();
    offset_ += velocity_ * seconds;
    // The exponential makes the slowing independent of frame rate: two steps of 0.1 s equal one of
    // 0.2 s.
    velocity_ *= std::exp(-decelerationRate * seconds);
    if (offset_ <= 0.0f || offset_ >= limit) {
      offset_ = std::clamp(offset_, 0.0f, limit);
      velocity_ = 0.0f;
    }
    if (std::fabs(velocity_) < stopSpeed) velocity_ = 0.0f;
  }

  if (input.WheelDelta() != 0.0f && !dragging_ && Owns(input.WheelPosition())) {
    offset_ = std::clamp(offset_ - input.WheelDelta() * wheelStep, 0.0f, MaxScroll());
    velocity_ = 0.0f;
  }

  // A list that shrank (rows rebuilt) keeps within its new end.
  if (offset_ > MaxScroll()) offset_ = MaxScroll();
  // The second test restores the position when the content was replaced or moved elsewhere while
  // the offset stayed the same.
  if (offset_ != before || (content && content->anchoredPosition.y != offset_)) Apply();
}

void UIScrollView::Apply() {
  if (UIRect* list = content.get()) list->anchoredPosition.y = offset_;
}

UIScrollView* ScrollViewAbove(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    if (auto* view = o->GetComponent<UIScrollView>(); view && view->isActiveAndEnabled())
      return view;
    // Checked after the view, so a view on the canvas object itself still counts.
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace kx::ui
