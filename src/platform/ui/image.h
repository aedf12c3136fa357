// UIImage: a picture (by name), tinted by a colour, optionally filled only in part.
//
// The picture is a name ("icon_robot", "bar_fill"); the renderer resolves it, an empty name
// draws a plain rectangle of `color`. Fill: with a fill method other than None only the
// `fillAmount` fraction of the picture is drawn (a cash bar, a booster's remaining time); the
// fraction is held within 0..1 whatever is set.
//
// With `raycastTarget` on, the image takes taps on its rectangle: a button above it in the
// hierarchy gets them, and otherwise the image swallows them so nothing under it (other
// widgets, the 3D floor) is tapped. Its colour's alpha does not matter for that.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color.h"

namespace kx::ui {

using Color = render::Color;

enum class FillMethod {
  None,        // the whole picture
  Horizontal,  // from the left (or right) edge across
  Vertical,    // from the bottom (or top) edge up
  Radial360,   // a pie sweeping round the centre
};

class UIImage : public engine::Component {
 public:
  std::string sprite;  // picture name; empty: a plain rectangle
  Color color;
  FillMethod fillMethod = FillMethod::None;
  // Horizontal: fill from the right edge; Vertical: from the top; Radial360: anticlockwise.
  bool fillReversed = false;
  bool raycastTarget = true;

  float fillAmount() const { return fillAmount_; }
  // Held within 0..1 (NaN counts as 0).
  void SetFillAmount(float fraction);
  // Changes only the colour's opacity (fades keep the authored colour).
  void SetAlpha(float alpha) { color.a = alpha; }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace kx::ui
