/*
 * Computes a uniform scale and centring offset, then uses them to convert points both ways. Each
 * conversion flips y against the canvas height.
 */
#include "platform/render/screen_fit.h"

#include <algorithm>

namespace kx::render {

ScreenFit ScreenFit::Of(engine::Vec2 screen, engine::Vec2 reference) {
  ScreenFit fit;
  fit.screenSize = screen;
  fit.referenceSize = reference;
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
    return fit;
  // The smaller of the two ratios makes the whole canvas fit; the other axis gets bars.
  fit.scale = std::min(screen.x / reference.x, screen.y / reference.y);
  // Splits the leftover evenly: a 1080 x 1920 canvas in a 1000 x 960 window gets scale 0.5, covers
  // 540 x 960, and is offset by 230 and 0.
  fit.offset = (screen - reference * fit.scale) * 0.5f;
  return fit;
}

engine::Vec2 ScreenFit::ScreenToReference(engine::Vec2 screenPoint) const {
  const engine::Vec2 fromCanvasTopLeft = (screenPoint - offset) / scale;
  return {fromCanvasTopLeft.x, referenceSize.y - fromCanvasTopLeft.y};
}

engine::Vec2 ScreenFit::ReferenceToScreen(engine::Vec2 referencePoint) const {
  const engine::Vec2 fromCanvasTopLeft{referencePoint.x, referenceSize.y - referencePoint.y};
  return fromCanvasTopLeft * scale + offset;
}

bool ScreenFit::OnCanvas(engine::Vec2 p) const {
  return p.x >= 0.0f && p.y >= 0.0f && p.x <= referenceSize.x && p.y <= referenceSize.y;
}

}  // namespace kx::render
