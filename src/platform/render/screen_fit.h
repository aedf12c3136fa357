// ScreenFit: how the game's reference canvas (1080 × 1920 units, portrait) sits in a window.
//
// The canvas is scaled uniformly so it fits the window whole: it matches the window's width
// when the window is relatively taller than the canvas and its height otherwise, and is
// centred, leaving bars on the two other sides (letterboxed), never stretched.
//
// Coordinates. Screen points are window pixels with the origin at the top left and y going
// down (as input delivers them). Reference points are canvas units with the origin at the
// bottom left and y going up (as layouts are authored). Points in the bars map to reference
// points outside 0..size.
#pragma once

#include "platform/engine/math.h"

namespace kx::render {

// The canvas size every layout is authored in, in reference units.
inline constexpr engine::Vec2 kReferenceResolution{1080.0f, 1920.0f};

struct ScreenFit {
  float scale = 1.0f;         // screen pixels per reference unit
  engine::Vec2 offset{0.0f};  // pixels from the window's left and top edges to the canvas
  engine::Vec2 screenSize{kReferenceResolution};
  engine::Vec2 referenceSize{kReferenceResolution};

  // The fit of `reference` units into a window of `screen` pixels. A zero or negative size
  // on either side gives the identity fit (scale 1, no offset) rather than a division by 0.
  static ScreenFit Of(engine::Vec2 screen, engine::Vec2 reference = kReferenceResolution);

  engine::Vec2 ScreenToReference(engine::Vec2 screenPoint) const;
  engine::Vec2 ReferenceToScreen(engine::Vec2 referencePoint) const;
  // Whether a reference point lies on the canvas (not in a bar).
  bool OnCanvas(engine::Vec2 referencePoint) const;
};

}  // namespace kx::render
