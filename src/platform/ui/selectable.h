// UISelectable: the base of the widgets that react to a tap (button, toggle, drop-down).
//
// A tap reaches a selectable when the top-most tap-taking thing under the point is the
// selectable itself (its rectangle counts as its hit area) or an image or text on its object
// or below it in the hierarchy (a caption, an icon). It acts only when it is interactable:
// its own flag is on, it is active and enabled, and every UIGroup above it is interactable.
// A tap on a selectable that is not interactable is still swallowed when something of it
// takes taps (nothing behind it is tapped), the way a greyed-out button behaves.
//
// Pressed visual: the selectable reports itself pressed while the pointer is held down on it
// (the tap router sets that: pressed on it and not yet released, and still over it; dragged
// off, the look comes back, and dragged back on, it shows pressed again), and for
// `pressedSeconds` of real (unscaled) time after a tap (so a bot's tap, or a click too quick
// to see, still flashes). The renderer multiplies `CurrentTint()` into the target graphic's
// colour (pressed, disabled or normal tint), so authored colours are never overwritten, and
// while pressed draws the selectable's whole subtree scaled by `pressedScale` about its
// rectangle's centre (drawing only: layout and hit testing keep the unscaled rectangle, so
// a finger at the edge does not slip off a button that shrinks under it).
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/image.h"

namespace kx::ui {

class UISelectable : public engine::Component {
 public:
  bool interactable = true;
  // The picture the tints act on (usually the image on the same object); may be empty.
  engine::Ref<UIImage> targetGraphic;
  Color normalTint = Color::White();
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedSeconds = 0.1f;  // real seconds the pressed look lasts after a tap
  float pressedScale = 1.0f;    // drawn scale while pressed (0.95: the button sinks in)

  // Whether a tap now would act (see above).
  bool IsInteractable() const;
  // Held down now, or tapped within the last `pressedSeconds`.
  bool isPressed() const;
  // Whether the pointer is held down on it now (see above).
  bool isHeld() const { return held_; }
  // Set by the tap router's press tracking (and tests); a selectable that stops being
  // interactable does not show held.
  void SetHeld(bool held) { held_ = held; }
  Color CurrentTint() const;

  // A tap on this widget, as the tap router delivers it: acts only when interactable and
  // answers whether it acted. Tests and the bot call it (or the widget's Click) directly.
  bool Tap();

 protected:
  // What a tap does (a button's click, a toggle's flip), called only when interactable.
  virtual void OnPressed() = 0;

 private:
  double pressedUntil_ = -1.0;  // unscaled engine time
  bool held_ = false;
};

}  // namespace kx::ui
