/*
 * Decodes a sequence by taking its length and top bits from the lead byte and six more bits from
 * each continuation byte; counting and validation step with that same decoder, so they accept
 * exactly what it accepts.
 */
#include "platform/codec/utf8.h"

namespace kx::codec {

std::optional<CodePoint> CodePointAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return CodePoint{lead, 1};
  std::size_t extra = 0;
  char32_t value = 0;
  if ((lead & 0xe0) == 0xc0) {
    extra = 1;
    value = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    extra = 2;
    value = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    // A continuation byte (0x80 to 0xbf) or anything from 0xf8 up cannot start a sequence.
    return std::nullopt;
  }
  if (at + extra >= text.size()) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xc0) != 0x80) return std::nullopt;
    // For e2 82 ac the value goes 0x2, 0x82, 0x20ac.
    value = value << 6 | (next & 0x3f);
  }
  // Overlong forms, surrogates and code points past the last one are not UTF-8.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // The bytes c0 80 would give 0, below the 0x80 that two bytes must reach, so they are refused.
  if (value < kSmallest[extra] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
    return std::nullopt;
  return CodePoint{value, extra + 1};
}

std::optional<std::size_t> CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const auto cp = CodePointAt(text, at);
    if (!cp) return std::nullopt;
    at += cp->length;
  }
  return count;
}

bool IsValidUtf8(std::string_view text) { return CodePointCount(text).has_value(); }

// Looks only at byte patterns, so malformed text still gets an index inside it.
std::size_t LastCodePointStart(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t at = text.size() - 1;
  // Back over continuation bytes, at most three of them.
  for (int k = 0; k < 3 && at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80; ++k)
    --at;
  return at;
}

}  // namespace kx::codec
