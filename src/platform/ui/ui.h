// The UI widgets' front door: layout rectangles on canvases, images, texts, buttons, toggles,
// groups, drop-downs, rect masks, scroll views, text fields, hit testing and the tap router.
//
// Widgets are data: components holding what a screen shows (a picture name, a fill fraction,
// a text) and how it reacts to taps; the renderer reads them to draw. Layout is in reference
// units of a 1080 × 1920 canvas fitted whole into the window (canvas.h, rect.h). Taps are
// routed once per frame by a TapRouter (tap_router.h): UI first, then the 3D scene.
#pragma once

#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/group.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/physics_picker.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tap_router.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toggle.h"
