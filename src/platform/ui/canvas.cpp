/*
 * Supplies the window size that canvas fitting needs.
 */
#include "platform/ui/canvas.h"

namespace kx::ui {

// Recomputed on every call, so no cached fit can go stale.
render::ScreenFit Canvas::Fit() const { return FitTo(engine().input().ScreenSize()); }

}  // namespace kx::ui
