// The rule for a player's display name (the name other players see on the ranking), shared
// by the server, which refuses any other name, and the game, which checks before it sends.
//
// A name is trimmed of spaces at both ends; what is left must be valid UTF-8 of 1 to
// kDisplayNameMaxCharacters characters (code points), none of them a control character
// (U+0000 to U+001F, U+007F to U+009F).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::codec {

inline constexpr std::size_t kDisplayNameMaxCharacters = 24;

struct DisplayNameCheck {
  std::string name;     // the trimmed name (meaningful when accepted)
  std::string problem;  // why it is refused, a sentence for the player; "" when accepted
  bool Ok() const { return problem.empty(); }
};

DisplayNameCheck CheckDisplayName(std::string_view text);

// Whether `c` may stand in a display name at all (not a control character).
bool IsDisplayNameCharacter(char32_t c);

}  // namespace kx::codec
