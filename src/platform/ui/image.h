// UIImage: a picture (by name), tinted by a colour, optionally sliced, optionally filled
// only in part.
//
// The picture is a name ("icon_robot", "bar_fill"); the renderer resolves it, an empty name
// draws a plain rectangle of `color`.
//
// Image type:
//   Simple  the picture stretched over the rectangle.
//   Sliced  nine-slice: `border` (picture pixels from each edge) marks the corners and edges
//           that keep their size; on screen each border is `border × borderScale` reference
//           units wide. Corners are drawn unstretched, edges stretch along their length, the
//           middle both ways: a rounded panel, button or bar of any size keeps its round
//           corners. When the rectangle is smaller than two opposite borders, those borders
//           shrink in proportion (no overlap). With an empty picture name it draws as Simple.
//   Typical: image.imageType = ImageType::Sliced; image.border = SliceBorder::All(28);
//            image.borderScale = 1.0f;
//
// Fill: with a fill method other than None only the `fillAmount` fraction is drawn (a cash
// bar, a booster's remaining time); the fraction is held within 0..1 whatever is set.
//   Horizontal / Vertical  a Simple image is cropped: the drawn part shows the same part of
//           the picture. A Sliced image is laid out over the filled part instead, so a
//           rounded bar keeps both of its round ends as it grows.
//   Radial360  a pie round the rectangle's centre: starting straight up and sweeping
//           clockwise (`fillReversed`: anticlockwise) through `fillAmount` of a turn, the
//           picture mapped as when drawn whole and cut exactly along the pie's edges. Angles
//           are the picture's own: on a stretched rectangle the pie stretches with it, so a
//           quarter always ends at the middle of the right edge. A Sliced image filled this
//           way is drawn as Simple (the pie of a stretched picture).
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

enum class ImageType {
  Simple,  // the picture stretched over the rectangle
  Sliced,  // nine-slice: the borders keep their size (see above)
};

// The parts of a picture kept unstretched when sliced, in picture pixels from each edge.
struct SliceBorder {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;

  static constexpr SliceBorder All(float pixels) { return {pixels, pixels, pixels, pixels}; }
  bool operator==(const SliceBorder&) const = default;
};

enum class FillMethod {
  None,        // the whole picture
  Horizontal,  // from the left (or right) edge across
  Vertical,    // from the bottom (or top) edge up
  Radial360,   // a pie sweeping round the centre
};

class UIImage final : public engine::Component {
 public:
  std::string sprite;  // picture name; empty: a plain rectangle
  Color color;
  ImageType imageType = ImageType::Simple;
  SliceBorder border;        // Sliced: picture pixels kept at each edge
  float borderScale = 1.0f;  // Sliced: reference units per picture pixel of the border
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
