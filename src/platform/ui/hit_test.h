// Hit testing: which UI widget a screen point falls on.
//
// Canvases are searched top-most first (higher sort order first; for equal orders the later
// canvas in the scene first). Within a canvas, objects are searched in reverse draw order:
// later siblings before earlier ones, children before their parent. The first thing that
// takes taps under the point wins:
//   - an enabled UIImage with raycastTarget, an enabled UIText with raycastTarget, or an
//     enabled selectable (button, toggle, drop-down: its own rectangle is its hit area);
//   - on an object active in the hierarchy, in a subtree whose groups take taps (GroupState);
//   - and whose rectangle, as drawn, contains the point, as do the rectangles of the enabled
//     UIRectMasks on it and above it (rect_mask.h).
// The widget that handles the tap is the nearest enabled selectable on the winning object or
// above it (up to its canvas); when that selectable is not interactable, or there is none,
// the tap is swallowed: it goes to nothing else, UI or 3D.
// While a drop-down's list is open, that drop-down takes every tap (see dropdown.h).
//
// Inactive canvases and disabled Canvas components take no taps.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/selectable.h"

namespace kx::ui {

struct UIHit {
  // The component that took the tap (an image, a text or a selectable); nullptr: the point
  // is over no UI and the tap may go on to the 3D scene.
  engine::Component* receiver = nullptr;
  // The widget that handles it: nullptr or not interactable means the tap is swallowed.
  UISelectable* selectable = nullptr;
  // An open drop-down that takes the tap, and the row under the point (-1: outside its rows).
  UIDropdown* openDropdown = nullptr;
  int dropdownItem = -1;
  Canvas* canvas = nullptr;
  Vec2 referencePoint{0.0f};  // the point in that canvas's reference units

  bool taken() const { return receiver != nullptr || openDropdown != nullptr; }
};

class HitTester {
 public:
  HitTester() {
    canvases_.reserve(8);
    dropdowns_.reserve(4);
  }
  // The UI under a screen point (window pixels, top-left origin) in a window of
  // `screenSize` pixels.
  UIHit Test(const engine::Engine& engine, Vec2 screenPoint, Vec2 screenSize);

 private:
  std::vector<Canvas*> canvases_;       // reused between calls
  std::vector<UIDropdown*> dropdowns_;  // reused between calls
};

// Canvases that take taps, top-most first, into `out` (cleared first).
void CanvasesTopFirst(const engine::Engine& engine, std::vector<Canvas*>& out);

// Delivers a hit: the handling selectable gets its tap, an open drop-down its row or its
// closing. Answers whether the UI took the tap (true also when it was swallowed).
bool Deliver(const UIHit& hit);

}  // namespace kx::ui
