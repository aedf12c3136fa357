// UTF-8 read one code point at a time, as the server's checks, the display-name rule and the
// text field's editing need it. Strict: overlong forms, surrogates, code points past U+10FFFF
// and cut-short sequences are not UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kx::codec {

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;  // bytes, 1 to 4
};

// The code point that starts at byte `at` of `text`; nothing when the bytes there are not a
// whole, well-formed sequence (or `at` is past the end).
std::optional<CodePoint> CodePointAt(std::string_view text, std::size_t at);

bool IsValidUtf8(std::string_view text);

// Code points in `text`; nothing when it is not UTF-8.
std::optional<std::size_t> CodePointCount(std::string_view text);

// The byte where the last code point of `text` begins (0 for an empty text): erasing from
// there removes one whole character, never half of one.
std::size_t LastCodePointStart(std::string_view text);

}  // namespace kx::codec
