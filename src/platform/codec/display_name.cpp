/*
 * Checks the encoding first, then walks the code points once to find the byte range between the
 * outer spaces, and counts characters only in that range.
 */
#include "platform/codec/display_name.h"

#include "platform/codec/utf8.h"

namespace kx::codec {
namespace {

// The spaces a keyboard types: the plain one, the no-break ones and the wide ideographic one.
bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\u00a0' || c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200a') ||
         c == U'\u202f' || c == U'\u205f' || c == U'\u3000';
}

}  // namespace

bool IsDisplayNameCharacter(char32_t c) { return !(c < 0x20 || (c >= 0x7f && c <= 0x9f)); }

DisplayNameCheck CheckDisplayName(std::string_view text) {
  DisplayNameCheck check;
  if (!IsValidUtf8(text)) {
    check.problem = "The name is not valid UTF-8 text.";
    return check;
  }
  std::size_t first = text.size(), end = 0, count = 0;
  bool control = false;
  for (std::size_t at = 0; at < text.size();) {
    // Dereferenced without a test because IsValidUtf8 has already stepped through these same code
    // points.
    const CodePoint cp = *CodePointAt(text, at);
    if (!IsDisplayNameCharacter(cp.value)) control = true;
    if (!IsSpace(cp.value)) {
      // `first` at text.size() means no other character than spaces so far, while `end` follows
      // each later one, so inner spaces stay: "  a b " gives 2 and 5.
      if (first == text.size()) first = at;
      end = at + cp.length;
    }
    at += cp.length;
  }
  if (control) {
    check.problem = "The name must not contain control characters.";
    return check;
  }
  // An empty or all-space text fails this test, and `count` stays 0 for the refusal below.
  if (first < end) {
    check.name = std::string(text.substr(first, end - first));
    count = *CodePointCount(check.name);
  }
  if (count < 1 || count > kDisplayNameMaxCharacters)
    check.problem = "The name must have 1 to " + std::to_string(kDisplayNameMaxCharacters) +
                    " characters (spaces at either end do not count).";
  return check;
}

}  // namespace kx::codec
