// The gift box of the gift box dialog in two parts, so its lid can come off: the box with its
// ribbon, the lid with its bow as it sits on the box, and the same lid tipped open. All three
// are 256 x 256 and line up: laid over each other at one place they are the closed gift.
#include <cmath>
#include <vector>

#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

constexpr float kSize = 256.0f;
const Color kBox{0.85f, 0.16f, 0.2f, 1.0f};
const Color kShade{0.55f, 0.06f, 0.1f, 1.0f};
const Color kRibbon{1.0f, 0.82f, 0.2f, 1.0f};
const Color kRibbonEdge{0.75f, 0.5f, 0.05f, 1.0f};

Canvas Blank() { return Canvas(static_cast<int>(kSize), static_cast<int>(kSize)); }

// Where a point of the closed lid goes when the lid is tipped by `degrees` about its middle.
struct Tip {
  float degrees = 0.0f;
  Vec2 centre{128.0f, 100.0f};
  Vec2 operator()(Vec2 p) const {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const Vec2 d{p.x - centre.x, p.y - centre.y};
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
  }
};

void Quad(Canvas& canvas, const Tip& tip, float x0, float y0, float x1, float y1, Color colour) {
  canvas.Polygon({tip({x0, y0}), tip({x1, y0}), tip({x1, y1}), tip({x0, y1})}, colour);
}

void PaintLid(Canvas& canvas, const Tip& tip) {
  const auto disc = [&](float x, float y, float r, Color colour) {
    const Vec2 at = tip({x, y});
    canvas.Disc(at.x, at.y, r, colour);
  };
  // The bow: two loops and a knot over the lid.
  disc(92.0f, 62.0f, 38.0f, kRibbonEdge);
  disc(164.0f, 62.0f, 38.0f, kRibbonEdge);
  disc(92.0f, 62.0f, 30.0f, kRibbon);
  disc(164.0f, 62.0f, 30.0f, kRibbon);
  disc(92.0f, 62.0f, 13.0f, kRibbonEdge);
  disc(164.0f, 62.0f, 13.0f, kRibbonEdge);
  if (tip.degrees == 0.0f) {
    canvas.RoundRect(22.0f, 86.0f, 234.0f, 132.0f, 10.0f, kShade);
    canvas.RoundRect(26.0f, 90.0f, 230.0f, 128.0f, 8.0f, Mix(kBox, Color::White(), 0.12f));
    canvas.RoundRect(110.0f, 86.0f, 146.0f, 132.0f, 4.0f, kRibbonEdge);
    canvas.RoundRect(114.0f, 86.0f, 142.0f, 132.0f, 3.0f, kRibbon);
  } else {
    Quad(canvas, tip, 22.0f, 86.0f, 234.0f, 132.0f, kShade);
    Quad(canvas, tip, 26.0f, 90.0f, 230.0f, 128.0f, Mix(kBox, Color::White(), 0.12f));
    Quad(canvas, tip, 110.0f, 86.0f, 146.0f, 132.0f, kRibbonEdge);
    Quad(canvas, tip, 114.0f, 86.0f, 142.0f, 132.0f, kRibbon);
  }
  disc(128.0f, 80.0f, 18.0f, kRibbonEdge);
  disc(128.0f, 80.0f, 13.0f, kRibbon);
}

}  // namespace

render::Picture PaintGiftBase() {
  Canvas canvas = Blank();
  canvas.RoundRect(36.0f, 122.0f, 220.0f, 244.0f, 10.0f, kShade);
  canvas.RoundRect(42.0f, 126.0f, 214.0f, 238.0f, 8.0f, kBox);
  // The box's dark inside shows at its top edge once the lid is off.
  canvas.RoundRect(42.0f, 122.0f, 214.0f, 134.0f, 4.0f, Mix(kShade, Color::Black(), 0.35f));
  canvas.RoundRect(110.0f, 122.0f, 146.0f, 244.0f, 4.0f, kRibbonEdge);
  canvas.RoundRect(114.0f, 122.0f, 142.0f, 244.0f, 3.0f, kRibbon);
  return std::move(canvas).Take();
}

render::Picture PaintGiftLid() {
  Canvas canvas = Blank();
  PaintLid(canvas, Tip{});
  return std::move(canvas).Take();
}

render::Picture PaintGiftLidOpen() {
  Canvas canvas = Blank();
  PaintLid(canvas, Tip{-24.0f, {128.0f, 100.0f}});
  return std::move(canvas).Take();
}

}  // namespace kx::scene::art
