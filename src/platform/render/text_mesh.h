// TextMesh: a text standing in the 3D scene (a slot's "$5", the counter machine's digits).
//
// Data only; the renderer lays out and draws the glyphs. `characterSize` is the height of one
// line in world units; lines break at '\n' only. The text is anchored on the object's origin:
// horizontally by `alignment`, vertically centred on the whole block of lines.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color.h"

namespace kx::render {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public engine::Component {
 public:
  std::string text;
  float characterSize = 1.0f;  // world units per line
  float lineSpacing = 1.0f;    // lines apart, in line heights
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::Center;
  std::string font;  // authored font name; empty: the game's default font
  bool visible = true;

  // Changes only the opacity (fades keep the authored colour).
  void SetAlpha(float alpha) { color.a = alpha; }
  bool IsDrawn() const { return visible && isActiveAndEnabled(); }
};

}  // namespace kx::render
