/*
 * Fixes the behaviour of the random generator: exact output for given seeds, replay after
 * reseeding, and the limits of its ranges. Whole-number ranges leave out the maximum, while float
 * ranges are allowed to reach both ends. The seeds are constants, so the checks over many draws
 * give the same outcome on each run.
 */
#include "platform/device/random.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>
#include <vector>

namespace kx::device {
namespace {

// A replay on another machine or standard library must see these very numbers.
TEST(RandomTest, TheSequenceOfASeedIsFixed) {
  Random random(42);
  EXPECT_EQ(random.NextBits(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(random.NextBits(), 0x6104d9866d113a7eull);
  EXPECT_EQ(random.NextBits(), 0xae17533239e499a1ull);
  EXPECT_EQ(random.NextBits(), 0xecb8ad4703b360a1ull);

  Random zero(0);  // a zero seed still gives a working generator
  EXPECT_EQ(zero.NextBits(), 0x99ec5f36cb75f2b4ull);

  Random dice(2026);
  std::vector<int> rolls;
  // The raw bits alone are not enough for a replay: the mapping from bits to 0..9 has to stay
  // fixed too.
  for (int i = 0; i < 12; ++i) rolls.push_back(dice.Range(0, 10));
  EXPECT_EQ(rolls, (std::vector<int>{9, 2, 8, 6, 4, 6, 2, 9, 1, 3, 9, 6}));
}

TEST(RandomTest, SeedingAgainReplaysTheSequence) {
  Random random(7);
  const auto first = random.NextBits();
  // This draw moves the state on, so the match below shows that Seed starts over completely.
  random.Range(0, 100);
  random.Seed(7);
  EXPECT_EQ(random.NextBits(), first);
  EXPECT_NE(Random(8).NextBits(), first);

  // Both calls must reach the same generator, or the seed set here would not affect the next draw.
  GameRandom().Seed(7);
  EXPECT_EQ(GameRandom().NextBits(), first);
}

TEST(RandomTest, WholeNumberRangesExcludeTheMaximumAndReachEveryValue) {
  Random random(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = random.Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    seen.insert(value);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RandomTest, EmptyAndExtremeWholeNumberRanges) {
  Random random(3);
  // An empty or reversed whole-number range answers its first argument, and 9 to 10 holds only 9.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(9, 10), 9);
  constexpr int lo = std::numeric_limits<int>::min();
  constexpr int hi = std::numeric_limits<int>::max();
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    // The width, 4294967295, does not fit in an int, so computing it as one would overflow.
    const int value = random.Range(lo, hi);
    ASSERT_LT(value, hi);
    sawNegative |= value < 0;
    sawPositive |= value > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
  Random random(5);
  float lowest = 10.0f;
  float highest = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float value = random.Range(1.5f, 2.5f);
    ASSERT_GE(value, 1.5f);
    ASSERT_LE(value, 2.5f);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    const float unit = random.Value();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
  }
  // About 200 of the 20000 draws should fall in each outer hundredth of the range.
  EXPECT_LT(lowest, 1.51f);
  EXPECT_GT(highest, 2.49f);
  EXPECT_EQ(random.Range(0.25f, 0.25f), 0.25f);
  // Reversed float ends still give a value between the two, unlike the whole-number overload.
  const float reversed = random.Range(3.0f, -3.0f);
  EXPECT_GE(reversed, -3.0f);
  EXPECT_LE(reversed, 3.0f);
}

}  // namespace
}  // namespace kx::device
