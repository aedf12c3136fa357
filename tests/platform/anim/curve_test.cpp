/*
 * Checks curves that pass through keys, each with a time, a value, and an in and an out slope.
 * Most tests build a curve and compare it at chosen times with values worked out by hand, within a
 * millionth. The rest cover key order, missing keys and the sharing of keys between copies.
 */
#include "platform/anim/curve.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kx::anim::Curve;
using kx::anim::CurveKey;

struct Sample {
  float time;
  float value;
};

void ExpectSamples(const Curve& curve, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-6f) << s.time;
}

// With both slopes 0 the segment is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
TEST(Curve, FlatTangentsMakeASmoothstep) {
  ExpectSamples(Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f),
                {{0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}});
}

TEST(Curve, TangentsAreSlopesPerUnitOfTime) {
  // A line over a two-second span stays a line only if the slopes are scaled by the span.
  ExpectSamples(Curve::Line(0.0f, 0.0f, 2.0f, 4.0f), {{0.5f, 1.0f}, {1.0f, 2.0f}, {1.5f, 3.0f}});
  // Slope 0 leaving and 2 arriving make exactly t squared.
  ExpectSamples(Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}}),
                {{0.3f, 0.09f}, {0.5f, 0.25f}, {0.9f, 0.81f}});
}

TEST(Curve, ClampsOutsideItsKeys) {
  const Curve curve = Curve::Line(0.5f, 2.0f, 1.5f, 3.0f);
  ExpectSamples(curve, {{-10.0f, 2.0f}, {0.0f, 2.0f}, {2.0f, 3.0f}, {1e9f, 3.0f}});
}

TEST(Curve, UsesTheSegmentAroundTheTime) {
  // In and out tangents of the middle key differ: a kink at 1.
  const Curve curve(
      {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, -1.0f}, {2.0f, 0.0f, -1.0f, 0.0f}});
  // Each segment reads the slopes facing it, 1 and 1 before the kink, -1 and -1 after it, so both
  // are straight lines and give 0.5 halfway.
  ExpectSamples(curve, {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 0.5f}, {2.0f, 0.0f}});
}

TEST(Curve, SortsKeysGivenOutOfOrder) {
  const Curve curve({{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}});
  EXPECT_EQ(curve.keys().front().time, 0.0f);
  EXPECT_NEAR(curve.Evaluate(0.25f), 0.25f, 1e-6f);
}

TEST(Curve, EmptyAndSingleKeyCurvesAreFlat) {
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
  // The slopes of 5 must have no effect, as there is no second key to lead to.
  const Curve one({CurveKey{0.3f, 7.0f, 5.0f, 5.0f}});
  ExpectSamples(one, {{-1.0f, 7.0f}, {0.3f, 7.0f}, {4.0f, 7.0f}});
}

TEST(Curve, KeysAtTheSameTimeMakeAJump) {
  const Curve step({{0.0f, 0.0f, 0.0f, 0.0f},
                    {0.5f, 0.0f, 0.0f, 0.0f},
                    {0.5f, 1.0f, 0.0f, 0.0f},
                    {1.0f, 1.0f, 0.0f, 0.0f}});
  // The samples lie on both sides of the jump; the value at 0.5 itself is left open.
  ExpectSamples(step, {{0.25f, 0.0f}, {0.75f, 1.0f}});
}

TEST(Curve, CopiesShareTheirKeys) {
  const Curve original = Curve::Line(0.0f, 0.0f, 1.0f, 1.0f);
  const Curve copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  // Equal addresses show that the copy refers to the same key storage instead of duplicating it.
  EXPECT_EQ(copy.keys().data(), original.keys().data());
}

}  // namespace
