// UISelectable: the base of the widgets that react to a tap (button, toggle, drop-down).
//
// A tap reaches a selectable when the top-most tap-taking thing under the point is the
// selectable itself (its rectangle counts as its hit area) or an image or text on its object
// or below it in the hierarchy (a caption, an icon). It acts only when it is interactable:
// its own flag is on, it is active and enabled, and every UIGroup above it is interactable.
// A tap on a selectable that is not interactable is still swallowed when something of it
// takes taps (nothing behind it is tapped), the way a greyed-out button behaves.
//
// Pressed visual: for `pressedSeconds` of real (unscaled) time after a tap the selectable
// reports itself pressed; the renderer multiplies `CurrentTint()` into the target graphic's
// colour (pressed, disabled or normal tint), so authored colours are never overwritten.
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

  // Whether a tap now would act (see above).
  bool IsInteractable() const;
  bool isPressed() const;
  Color CurrentTint() const;

  // A tap on this widget, as the tap router delivers it: acts only when interactable and
  // answers whether it acted. Tests and the bot call it (or the widget's Click) directly.
  bool Tap();

 protected:
  // What a tap does (a button's click, a toggle's flip), called only when interactable.
  virtual void OnPressed() = 0;

 private:
  double pressedUntil_ = -1.0;  // unscaled engine time
};

}  // namespace kx::ui
