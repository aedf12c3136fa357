/*
 * Pins the exact text that the formatters give for money, coins and plain floats, from zero to the
 * largest values, with negatives, halves and non-finite input. formatMoney and formatCoin choose a
 * band by the amount and append K or M, while FormatGeneral and FormatFixed are tested directly as
 * free functions.
 */
#include "data/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "data/configuration.h"

namespace Kestrix {
namespace {

struct MoneyCase {
  float amount;
  const char* text;
};

TEST(NumberFormatTest, MoneyKeepsTwoDecimalsExceptWholeThousands) {
  // The band is chosen before rounding: 999.999 is below 1000 and so gives 1000.00, not 1K. Whole
  // thousands lose their decimals, but whole millions keep them.
  const MoneyCase cases[] = {
      {0.0f, "0.00"},
      {12.0f, "12.00"},
      {999.999f, "1000.00"},  // stays in the lowest band
      {1000.0f, "1K"},
      {5000.0f, "5K"},
      {1000.5f, "1.00K"},
      {1234.5f, "1.23K"},
      {999999.0f, "1000.00K"},
      {999000.0f, "999K"},
      {1000000.0f, "1.00M"},
      {2345678.0f, "2.35M"},
      {-5.0f, "-5.00"},
      {-1234.0f, "-1234.00"},  // negative amounts stay in the lowest band
      {-0.001f, "0.00"},       // no "-0.00"
      // Halves round away from zero on the decimal digits, not on the binary value that
      // printf would round (0.005f is 0.00499999988..., 2.675f is 2.67499995...).
      {0.005f, "0.01"},
      {2.675f, "2.68"},
      {1.005f, "1.01"},
      {-2.675f, "-2.68"},
  };
  for (const MoneyCase& c : cases)
    EXPECT_EQ(Configuration::formatMoney(c.amount), c.text) << "amount " << c.amount;
}

TEST(NumberFormatTest, CoinsNeverShowDecimalsBelowAMillion) {
  // Thousands are rounded to a whole number, so 1499 gives 1K and 1500 gives 2K. Millions keep
  // their decimals without trailing zeros.
  const struct {
    int amount;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {-5, "-5"},
      {INT_MIN, "-2147483648"},
      {1000, "1K"},
      {7000, "7K"},
      {1499, "1K"},
      {1500, "2K"},
      {999999, "1000K"},
      {1000000, "1M"},
      {1500000, "1.5M"},
      {2000000, "2M"},
      {1234567, "1.234567M"},
      {INT_MAX, "2147.484M"},  // seven significant digits
  };
  for (const auto& c : cases)
    EXPECT_EQ(Configuration::formatCoin(c.amount), c.text) << "amount " << c.amount;
}

TEST(NumberFormatTest, GeneralPrintsUpToSevenSignificantDigits) {
  // 1234567 still fits in seven digits, while 12345678 is rounded and turns to an exponent. On the
  // small side 0.0001 stays plain and 0.00001 does not.
  const MoneyCase cases[] = {
      {0.0f, "0"},
      {100.0f, "100"},
      {0.1f, "0.1"},
      {1.5f, "1.5"},
      {-2.25f, "-2.25"},
      {1234567.0f, "1234567"},
      {0.0001f, "0.0001"},
      {2.0f / 3.0f, "0.6666667"},
      {12345678.0f, "1.234568E+07"},
      {0.00001f, "1E-05"},
  };
  for (const MoneyCase& c : cases) EXPECT_EQ(FormatGeneral(c.amount), c.text) << c.amount;
}

TEST(NumberFormatTest, FixedPadsIntegerDigitsAndRoundsHalvesAway) {
  // The second argument is the number of decimals, the third the least number of integer digits.
  EXPECT_EQ(FormatFixed(5.0f, 0, 2), "05");
  EXPECT_EQ(FormatFixed(30.0f, 0, 2), "30");
  EXPECT_EQ(FormatFixed(2.5f, 0), "3");
  EXPECT_EQ(FormatFixed(-2.5f, 0), "-3");
  EXPECT_EQ(FormatFixed(0.4f, 0), "0");
  EXPECT_EQ(FormatFixed(0.05f, 2), "0.05");
  EXPECT_EQ(FormatFixed(1e20f, 2), "100000000000000000000.00");  // digits past the 7th are 0
}

TEST(NumberFormatTest, NonFiniteValuesHaveNames) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Configuration::formatMoney(std::numeric_limits<float>::quiet_NaN()), "NaN");
  // Infinity is above every finite limit, so it lands in the top band and gets its M.
  EXPECT_EQ(Configuration::formatMoney(inf), "InfinityM");
  EXPECT_EQ(FormatGeneral(-inf), "-Infinity");
}

}  // namespace
}  // namespace Kestrix
