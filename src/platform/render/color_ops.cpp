/*
 * Blends colours channel by channel and turns hex codes into channels from 0 to 1.
 */
#include "platform/render/color_ops.h"

#include <algorithm>

namespace kx::render {

Color LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Lerp(const Color& a, const Color& b, float t) {
  // NaN holds at a rather than spreading into every channel.
  if (!(t > 0.0f)) return a;
  // Only the upper end still needs holding here: t = 1.5 answers b's channels, up to rounding.
  return LerpUnclamped(a, b, std::min(t, 1.0f));
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> ColorFromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Six digits fill only the first three channels, so alpha keeps this 1 and the colour is opaque.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, or about 0.502. The even length checked
    // above keeps hex[i + 1] in range.
    channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace kx::render
