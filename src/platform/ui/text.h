// UIText: a screen text label drawn in its object's rectangle.
//
// Texts take no taps unless `raycastTarget` is set (labels on buttons must not hide the
// button from a tap that lands on its caption: the caption would simply hand the tap up to
// the button, but a bare label over the floor should not swallow taps).
#pragma once

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color.h"

namespace kx::ui {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Width in reference units of `text` (UTF-8) set at `fontSize`: the renderer installs the
// real glyph metrics; until then an estimate is used.
using TextMeasure = std::function<float(const std::string& text, float fontSize)>;

class UIText : public engine::Component {
 public:
  std::string text;  // UTF-8
  float fontSize = 40.0f;  // reference units
  render::Color color = render::Color::Black();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool raycastTarget = false;

  // The width the text takes on one line, in reference units (for scrolling banners).
  float PreferredWidth() const;

  // The measure every UIText uses; an empty function restores the estimate (0.55 of the
  // font size per character). Set once by the renderer at start-up, main thread only.
  static void SetMeasure(TextMeasure measure);
  static float EstimateWidth(const std::string& text, float fontSize);
};

}  // namespace kx::ui
