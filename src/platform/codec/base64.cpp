/*
 * Converts bytes to Base64 and back through a bit accumulator, shifting input in at the low end
 * and taking finished groups from just above the `count` bits that still wait.
 */
#include "platform/codec/base64.h"

#include <cstdint>

namespace kx::codec {
namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string_view Letters(Base64Alphabet alphabet) {
  return alphabet == Base64Alphabet::Standard ? kStandard : kUrl;
}

}  // namespace

std::string Base64Encode(std::string_view data, Base64Alphabet alphabet) {
  const std::string_view letters = Letters(alphabet);
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : data) {
    // Bits already written stay above the waiting ones until they fall off the unsigned word; the
    // 0x3f mask hides them.
    bits = bits << 8 | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(letters[bits >> count & 0x3f]);
    }
  }
  // Two or four bits can remain, filled with zeros on the right: "M" (0x4d) gives 'T', then 01
  // becomes 010000, 'Q'.
  if (count > 0) out.push_back(letters[bits << (6 - count) & 0x3f]);
  if (alphabet == Base64Alphabet::Standard)
    while (out.size() % 4 != 0) out.push_back('=');
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text, Base64Alphabet alphabet) {
  const std::string_view letters = Letters(alphabet);
  std::size_t padding = 0;
  while (!text.empty() && text.back() == '=') {
    text.remove_suffix(1);
    ++padding;
  }
  if (text.size() % 4 == 1) return std::nullopt;
  if (padding > 0 && (text.size() + padding) % 4 != 0) return std::nullopt;
  // Whole groups followed by "====" pass the modulo test above, so the count needs its own limit.
  if (padding > 2) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const auto at = letters.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    bits = bits << 6 | static_cast<std::uint32_t>(at);
    count += 6;
    // At most six bits wait before a letter, so one letter completes at most one byte.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>(bits >> count & 0xff));
    }
  }
  return out;
}

}  // namespace kx::codec
