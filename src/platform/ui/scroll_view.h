// UIScrollView: a vertical list that the finger drags, the wheel turns and a fling carries on.
//
// Put it on the viewport object (its rectangle is what shows; give the same object a
// UIRectMask so the content is cut at its edges, and a raycast-target image so a drag that
// starts between rows still grabs the list). `content` is a child whose rectangle is anchored
// at the viewport's top edge with its pivot at its own top (UIRect::Place with anchor and pivot
// (0.5, 1)); its height is the list's length. The scroll position is how far the content has
// moved up: 0 shows its top, MaxScroll() its bottom. The view writes the content's
// anchoredPosition.y and nothing else.
//
// Each frame (OnFrame, on unscaled time, so a list still scrolls while the floor is paused):
//   - a press that begins on the view (the hit test's winner lies under it) is followed; once
//     it has travelled `dragThreshold` reference units up or down the content follows the
//     finger, held within 0..MaxScroll (no rubber band);
//   - released, it keeps the finger's speed and slows by `decelerationRate` per second until
//     it stops or meets an end;
//   - wheel notches over the view move it `wheelStep` units each (up the page: toward the top);
//   - a press that begins while the list still glides stops it.
// Taps: the tap router asks SwallowsTap before it delivers a tap that ended a press on
// something under a scroll view: a press that travelled past the threshold, or that stopped a
// glide, presses nothing. Short taps on a row's button act as anywhere else. Taps of no press
// (bots, tests) are never swallowed.
//
// Nothing allocates while the list sits still or glides; following a new press runs one hit
// test.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/rect.h"

namespace kx::ui {

class UIScrollView : public engine::Component {
 public:
  engine::Ref<UIRect> content;    // the scrolled child (see above)
  float wheelStep = 140.0f;       // reference units per wheel notch
  float dragThreshold = 24.0f;    // reference units a press travels before it drags
  float decelerationRate = 3.5f;  // per second: a glide's speed falls by e^-rate a second
  float stopSpeed = 8.0f;         // reference units per second below which a glide ends

  // How far the content has moved up, 0..MaxScroll().
  float scrollPosition() const { return offset_; }
  // The content's height past the viewport's, never below 0.
  float MaxScroll() const;
  // Moves to `offset` (held within 0..MaxScroll) and stops any glide.
  void ScrollTo(float offset);
  // Reference units per second, up the page positive.
  float velocity() const { return velocity_; }
  bool IsDragging() const { return dragging_; }
  bool IsGliding() const { return !tracking_ && velocity_ != 0.0f; }

  // Whether a tap that ended `press`, after `travelPixels` of travel on a screen of
  // `screenSize`, must not act on anything under this view.
  bool SwallowsTap(unsigned press, float travelPixels, Vec2 screenSize) const;

  // Steps the view by `seconds` with the engine's input now (OnFrame calls it).
  void Step(float seconds);

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  bool Owns(Vec2 screenPoint);
  float ReferenceScale(Vec2 screenSize) const;
  float ReferenceY(Vec2 screenPoint) const;
  void Apply();

  HitTester tester_;
  float offset_ = 0.0f;
  float velocity_ = 0.0f;
  unsigned seenPress_ = 0;
  bool tracking_ = false;  // a press that began on the view is down
  bool dragging_ = false;  // ... and has travelled past the threshold
  unsigned stoppedGlidePress_ = 0;
  unsigned draggedPress_ = 0;
  float pressStartOffset_ = 0.0f;
  float pressStartY_ = 0.0f;  // reference units
};

// The scroll view that a tap on `object` would reach through (the nearest above it), or nullptr.
UIScrollView* ScrollViewAbove(const engine::GameObject& object);

}  // namespace kx::ui
