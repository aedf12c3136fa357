// Base64 in its two alphabets: the standard one (HTTP Basic authentication) and the URL-safe
// one (signed tokens, page cursors). The server and the game's client both decode with this,
// so they agree on every text.
//
// Encoding writes padding for the standard alphabet and none for the URL-safe one. Decoding
// takes a text with no padding or with exactly the padding that completes its last group of
// four, and refuses anything else: a character outside the alphabet, a '=' in the middle, a
// lone sixth of a byte at the end (length 1 modulo 4), or more '=' than the group needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kx::codec {

enum class Base64Alphabet { Standard, Url };

std::string Base64Encode(std::string_view data, Base64Alphabet alphabet);
std::optional<std::string> Base64Decode(std::string_view text, Base64Alphabet alphabet);

}  // namespace kx::codec
