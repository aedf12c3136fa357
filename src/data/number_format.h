// Number texts of the game's screens, in the invariant culture ('.' as decimal point, no
// group separators).
//
// A single-precision value is first reduced to its 7 significant digits (correctly rounded
// from the float's exact value); the patterns then work on those decimal digits:
// - General: up to 7 significant digits without trailing zeros, so whole values print
//   without decimals ("5", "1.5", "1.234567"); exponent form ("1.234568E+07") only for
//   magnitudes of 10^7 and above or below 10^-4.
// - Fixed: exactly `decimals` decimals and at least `minIntegerDigits` integer digits,
//   rounding a half away from zero on the decimal digits (1.005 -> "1.01", 2.5 -> "3",
//   999.999 -> "1000.00"). A value that rounds to zero prints without a sign.
// NaN prints "NaN", infinities "Infinity" and "-Infinity".
//
// The Write* forms put the text at `out` (room for kMaxNumberText characters) and answer its
// length, for callers that append a suffix without a second allocation.
#pragma once

#include <cstddef>
#include <string>

namespace Kestrix {

inline constexpr std::size_t kMaxNumberText = 64;

std::size_t WriteGeneral(char* out, float value);
std::size_t WriteFixed(char* out, float value, int decimals, int minIntegerDigits = 1);

std::string FormatGeneral(float value);
std::string FormatFixed(float value, int decimals, int minIntegerDigits = 1);

}  // namespace Kestrix
