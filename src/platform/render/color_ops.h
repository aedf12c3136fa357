// Colour helpers: named colours, blending and parsing of authored hex codes.
//
// Kept beside color.h (the plain RGBA value the UI and the renderers share) so the value type
// stays tiny; include this where colours are mixed or read from text.
#pragma once

#include <optional>
#include <string_view>

#include "platform/render/color.h"

namespace kx::render {

namespace colors {
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};  // a closed slot's texts
inline constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
inline constexpr Color kGold{1.0f, 0.84f, 0.0f, 1.0f};
}  // namespace colors

// a + (b - a) * t per channel, with t held within 0..1.
Color Lerp(const Color& a, const Color& b, float t);
// The same without holding t (overshooting tints).
Color LerpUnclamped(const Color& a, const Color& b, float t);

// "RRGGBB" or "RRGGBBAA", with or without a leading '#', either case. Anything else (wrong
// length, a non-hex digit) answers nullopt so a typo in authored data is caught, not drawn
// black.
std::optional<Color> ColorFromHex(std::string_view hex);

}  // namespace kx::render
