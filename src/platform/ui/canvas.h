// Canvas: the root of a tree of UI objects, drawn over the 3D scene.
//
// The canvas covers the reference resolution (1080 × 1920 by default), fitted whole into the
// window (see render/screen_fit.h: letterboxed, never stretched). Its objects draw in
// hierarchy order (parents before children, earlier siblings first, so later ones lie on
// top); a canvas with a higher sort order draws over one with a lower order, and of two with
// the same order the later one in the scene lies on top.
//
// A canvas is a root of the UI: a Canvas under another canvas starts a new layer whose own
// rectangle fills the reference resolution (nested canvases are not laid out in the parent).
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/screen_fit.h"
#include "platform/ui/rect.h"

namespace kx::ui {

class Canvas final : public engine::Component {
 public:
  int sortOrder = 0;
  Vec2 referenceResolution{render::kReferenceResolution};

  // The canvas's own rectangle, in reference units.
  Rect RootRect() const { return {Vec2(0.0f), referenceResolution}; }
  // The fit of this canvas into a window of `screenPixels`.
  render::ScreenFit FitTo(Vec2 screenPixels) const {
    return render::ScreenFit::Of(screenPixels, referenceResolution);
  }
  // The fit into the engine's current window (input's screen size).
  render::ScreenFit Fit() const;
  Vec2 ScreenToReference(Vec2 screenPoint) const { return Fit().ScreenToReference(screenPoint); }
  Vec2 ReferenceToScreen(Vec2 referencePoint) const {
    return Fit().ReferenceToScreen(referencePoint);
  }
};

}  // namespace kx::ui
