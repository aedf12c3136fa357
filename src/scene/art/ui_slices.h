// The nine-sliced plates of the interface: each picture's name, its size in pixels, the
// border its corners and edges keep, and the reference units each border pixel takes on
// screen. The painter (ui_art.cpp) and the widgets that draw the plates (scene_widgets.cpp)
// share these, so a picture painted bigger keeps its corners where the widgets expect them.
#pragma once

#include "platform/ui/image.h"

namespace kx::scene::art::slice {

struct Slice {
  const char* name;
  int picture;             // width in pixels (heights: see each painter)
  ui::SliceBorder border;  // pixels kept at each edge
  float scale;             // reference units per border pixel
};

inline constexpr Slice kPanel{"ui_panel", 160, ui::SliceBorder::All(62.0f), 1.0f};
inline constexpr Slice kWell{"ui_well", 96, ui::SliceBorder::All(36.0f), 1.0f};
inline constexpr Slice kCard{"ui_card", 96, ui::SliceBorder::All(40.0f), 1.0f};
inline constexpr Slice kButton{"ui_button", 160, ui::SliceBorder::All(46.0f), 1.0f};
inline constexpr Slice kPill{"ui_pill", 96, ui::SliceBorder::All(47.0f), 1.0f};
// A light pill that takes its widget's tint (tags, switches, cues); kPill stays dark whatever
// the tint.
inline constexpr Slice kTintPill{"ui_tint_pill", 96, ui::SliceBorder::All(47.0f), 1.0f};
inline constexpr Slice kBar{"ui_bar_fill", 128, ui::SliceBorder::All(31.0f), 0.9f};
inline constexpr Slice kBarBack{"ui_bar_back", 128, ui::SliceBorder::All(31.0f), 0.9f};
// The tails keep their shape; the band stretches between them (top and bottom stretch too,
// so the widget's height sets the scale: see the ribbon builder).
inline constexpr Slice kRibbon{"ui_ribbon", 256, {76.0f, 0.0f, 76.0f, 0.0f}, 1.0f};
inline constexpr float kRibbonHeightPixels = 96.0f;

}  // namespace kx::scene::art::slice
