/*
 * Writes floats as text into a caller's buffer, in fixed or general notation. NaN and the
 * infinities are dealt with first, because the reduction to seven significant digits needs a
 * finite magnitude. From there on the work is done on integer digits and a power of ten, so no
 * further float rounding creeps in. The writers return a length and add no terminator, which is
 * why the string versions pass that length on.
 */
#include "data/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kestrix {
namespace {

constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// A non-negative finite float reduced to 7 significant digits: value ~ digits x 10^(exponent-6).
struct Decimal7 {
  std::uint32_t digits = 0;  // 1000000..9999999, or 0 for zero
  int exponent = 0;          // power of ten of the first digit
};

// Reads the digits by fixed position, so the input must carry no minus sign. 1234.5 is written as
// "1.234500e+03" and gives digits 1234500 with exponent 3.
Decimal7 ToDecimal7(float magnitude) {
  if (magnitude == 0.0f) return {};
  // The standard conversion rounds the exact binary value to 7 significant digits
  // ("d.dddddde+XX"), several times faster than a general formatter for this one job.
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6).ptr;
  Decimal7 d;
  d.digits = static_cast<std::uint32_t>(text[0] - '0');
  for (int i = 2; i < 8; ++i) d.digits = d.digits * 10 + static_cast<std::uint32_t>(text[i] - '0');
  const char* p = text + 9;  // past the 'e'
  const bool negativeExponent = *p == '-';
  int exponent = 0;
  // Bounded by the end pointer because to_chars writes no terminator.
  for (++p; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  d.exponent = negativeExponent ? -exponent : exponent;
  return d;
}

std::size_t WriteText(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

// Writes NaN and the infinities; answers 0 for a finite value.
std::size_t WriteNonFinite(char* out, float value) {
  if (std::isnan(value)) return WriteText(out, "NaN");
  if (std::isinf(value)) return WriteText(out, value < 0.0f ? "-Infinity" : "Infinity");
  return 0;
}

// Decimal digits of `value` without leading zeros ("0" for zero).
std::size_t WriteUnsigned(char* out, std::uint32_t value) {
  // Ten places hold the largest 32-bit value, 4294967295.
  char reversed[10];
  std::size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

// Builds one run of digits without a point, then places sign, padding and point. 1234.5 with 2
// decimals has shift -1, so 1234500 is rounded to 123450 and comes out as "1234.50".
std::size_t WriteFixed(char* out, float value, int decimals, int minIntegerDigits) {
  if (std::size_t n = WriteNonFinite(out, value)) return n;
  decimals = std::clamp(decimals, 0, 9);
  minIntegerDigits = std::clamp(minIntegerDigits, 1, 12);

  // The digits of round(|value| x 10^decimals), half away from zero on the 7 digits.
  char digits[kMaxNumberText];
  std::size_t count = 0;
  const Decimal7 d = ToDecimal7(std::fabs(value));
  const int shift = decimals + d.exponent - 6;  // rounded = d.digits x 10^shift
  // Below -7 the scaled value is under 0.1 and must round to zero; the test also keeps the table
  // index in range. At -7 rounding up is still possible: 0.5 with 0 decimals gives 1.
  if (d.digits == 0 || shift < -7) {
    digits[count++] = '0';
  } else if (shift >= 0) {
    count = WriteUnsigned(digits, d.digits);
    // The longest run comes from exponent 38 with 9 decimals: 7 digits and 41 zeros. The buffers
    // must hold that plus a sign and a point.
    std::memset(digits + count, '0', static_cast<std::size_t>(shift));
    count += static_cast<std::size_t>(shift);
  } else {
    const std::uint32_t unit = kPowersOfTen[-shift];
    count = WriteUnsigned(digits, (d.digits + unit / 2) / unit);
  }

  // Tested after rounding, so -0.001 with 2 decimals is written "0.00" without a minus.
  const bool isZero = std::all_of(digits, digits + count, [](char c) { return c == '0'; });
  const std::size_t wanted = static_cast<std::size_t>(decimals + minIntegerDigits);
  // Leading zeros fill up small values: 0.05 with 2 decimals leaves the single digit 5, and two
  // zeros in front make "0.05".
  const std::size_t padding = count < wanted ? wanted - count : 0;

  std::size_t n = 0;
  if (std::signbit(value) && !isZero) out[n++] = '-';
  const std::size_t integerDigits = padding + count - static_cast<std::size_t>(decimals);
  for (std::size_t i = 0; i < padding + count; ++i) {
    // With 0 decimals this index is never reached, so no point is written.
    if (i == integerDigits) out[n++] = '.';
    out[n++] = i < padding ? '0' : digits[i - padding];
  }
  return n;
}

// Drops trailing zeros and picks the notation by exponent: 0.0001 stays plain, while 12345678
// becomes "1.234568E+07".
std::size_t WriteGeneral(char* out, float value) {
  if (std::size_t n = WriteNonFinite(out, value)) return n;
  std::size_t n = 0;
  // Negative zero compares equal too and loses its sign here.
  if (value == 0.0f) {
    out[n++] = '0';
    return n;
  }
  const Decimal7 d = ToDecimal7(std::fabs(value));
  char digits[10];
  std::size_t count = WriteUnsigned(digits, d.digits);
  while (count > 1 && digits[count - 1] == '0') --count;

  if (value < 0.0f) out[n++] = '-';
  const int exponent = d.exponent;
  if (exponent >= 7 || exponent <= -5) {
    out[n++] = digits[0];
    if (count > 1) {
      out[n++] = '.';
      for (std::size_t i = 1; i < count; ++i) out[n++] = digits[i];
    }
    out[n++] = 'E';
    out[n++] = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out[n++] = '0';
    n += WriteUnsigned(out + n, static_cast<std::uint32_t>(magnitude));
  } else if (exponent >= 0) {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    // Puts back zeros stripped above: 1200 is held as "12" with exponent 3 and needs four integer
    // digits.
    for (std::size_t i = 0; i < integerDigits; ++i) out[n++] = i < count ? digits[i] : '0';
    if (count > integerDigits) {
      out[n++] = '.';
      for (std::size_t i = integerDigits; i < count; ++i) out[n++] = digits[i];
    }
  } else {
    out[n++] = '0';
    out[n++] = '.';
    // One zero for each place between the point and the first digit: 0.00123 has exponent -3 and
    // gets two.
    for (int i = -1; i > exponent; --i) out[n++] = '0';
    for (std::size_t i = 0; i < count; ++i) out[n++] = digits[i];
  }
  return n;
}

std::string FormatGeneral(float value) {
  char text[kMaxNumberText];
  return std::string(text, WriteGeneral(text, value));
}

std::string FormatFixed(float value, int decimals, int minIntegerDigits) {
  char text[kMaxNumberText];
  return std::string(text, WriteFixed(text, value, decimals, minIntegerDigits));
}

}  // namespace Kestrix
