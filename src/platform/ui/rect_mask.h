// UIRectMask: cuts what its object and everything under it draw to its rectangle.
//
// Put one on a strip, a panel or a scroll area: its own picture, its children's pictures and
// texts are drawn only inside the mask object's rectangle as drawn (scale included), and
// taps on the cut-off parts reach nothing of the subtree (they go on to what lies below).
// Masks nest: under two masks only the overlap of both rectangles shows. A disabled mask
// cuts nothing. Typical: a scrolling banner's strip carries one, so its long text is cut at
// the strip's ends rather than running out over the letterbox or the widgets beside it.
#pragma once

#include "platform/engine/engine.h"

namespace kx::ui {

class UIRectMask final : public engine::Component {};

}  // namespace kx::ui
