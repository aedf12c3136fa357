// Color: a plain RGBA colour, each channel from 0 to 1 (not premultiplied).
//
// Shared by the UI widgets, materials and texts. Values outside 0..1 are kept as given (a
// tint may brighten); the renderer clamps when it draws.
#pragma once

namespace kx::render {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // The same colour with another opacity.
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Channel by channel product: how a tint or a group's alpha acts on a colour.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace kx::render
