// UIText: a screen text label drawn in its object's rectangle.
//
// Lines break at '\n'. With `wrap` on, they also break at word boundaries (spaces) so no line
// is wider than the rectangle; a word wider than the rectangle on its own breaks between
// characters. Lines stack from the top, the middle or the bottom of the rectangle as the
// alignment says, and each line sits left, centred or right. Without `wrap` a line wider than
// the rectangle runs past its edges (a scrolling banner relies on that; a UIRectMask above it
// cuts it at the mask's edges).
//
// Best fit: with `bestFit` on, the text is drawn at the largest size between `minFontSize` and
// `fontSize` at which it fits the rectangle (wrapped when `wrap` is on: every line within the
// width and all lines within the height; unwrapped: the widest line within the width and the
// lines within the height). If even `minFontSize` does not fit, it is drawn at `minFontSize`
// (and overflows). `fontSize` stays as set; the size used is only the drawn one.
//
// Effect: an outline (the glyphs drawn in `effectColor` around the text, `effectDistance`
// reference units out on each axis) or a drop shadow (one copy offset by `effectDistance`,
// x right, y up), drawn under the text. The effect's alpha is multiplied by the text's alpha
// (a fading text fades its outline with it).
//   Typical HUD label: text.effect = TextEffect::Outline; text.effectColor = {0, 0, 0, 0.8f};
//                      text.effectDistance = {3, 3};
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
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class TextEffect {
  None,
  Outline,  // glyphs drawn around the text, `effectDistance` out
  Shadow,   // one copy of the glyphs offset by `effectDistance`
};

// Width in reference units of `text` (UTF-8) set at `fontSize`: the renderer installs the
// real glyph metrics; until then an estimate is used.
using TextMeasure = std::function<float(const std::string& text, float fontSize)>;

class UIText final : public engine::Component {
 public:
  std::string text;        // UTF-8
  float fontSize = 40.0f;  // reference units
  render::Color color = render::Color::Black();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool raycastTarget = false;
  bool wrap = false;          // break lines at spaces to stay within the rectangle's width
  bool bestFit = false;       // shrink, down to minFontSize, until the text fits
  float minFontSize = 10.0f;  // reference units; the smallest size best fit may use
  TextEffect effect = TextEffect::None;
  render::Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  engine::Vec2 effectDistance{2.0f, -2.0f};  // reference units; Outline uses its sizes

  // The width the text takes on one line, in reference units (for scrolling banners): the
  // widest of its '\n' lines at `fontSize`, whatever `wrap` and `bestFit` say.
  float PreferredWidth() const;

  // The measure every UIText uses; an empty function restores the estimate (0.55 of the
  // font size per character). Set once by the renderer at start-up, main thread only.
  static void SetMeasure(TextMeasure measure);
  static float EstimateWidth(const std::string& text, float fontSize);
};

}  // namespace kx::ui
