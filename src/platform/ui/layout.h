// Layout frames: how the UI folder walks rectangles down a canvas tree (private to ui/).
//
// A frame is an object's own layout space: `local` its rectangle in layout units relative to
// its pivot, mapped onto the canvas by `origin + scale × p`. Frames are built top-down, so a
// walk over a subtree computes each rectangle once.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/rect.h"

namespace kx::ui::detail {

struct Frame {
  Vec2 origin{0.0f};  // canvas point of the layout space's (0, 0): the object's pivot
  Vec2 scale{1.0f};   // canvas units per layout unit, per axis
  Rect local;         // the object's rectangle in its layout space

  // The rectangle on the canvas, as drawn (a negative scale flips it, never a negative size).
  Rect World() const;
};

// The frame of a canvas's root object.
Frame RootFrame(const Rect& canvasRect);
// The frame of `child`, given its parent's frame.
Frame ChildFrame(const Frame& parent, const engine::GameObject& child);
// The frame of any object: through its parents up to the nearest Canvas (itself included).
// False when there is no canvas above it.
bool FrameOf(const engine::GameObject& object, Frame& out);

}  // namespace kx::ui::detail
