/*
 * Checks the seven authored curve shapes by their values. One test runs over the whole list from
 * Shapes for what the shapes share: they start at 0, end at 1 and hold there. The other takes
 * shapes on their own, at chosen points or over dense samples.
 */
#include "core/authored_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kx::anim::Curve;

struct Shape {
  std::string name;
  Curve curve;
};

std::vector<Shape> Shapes() {
  using namespace Kestrix::curves;
  return {{"linear", Linear()}, {"easeInEaseOut", EaseInEaseOut()},
          {"easeIn", EaseIn()}, {"easeOut", EaseOut()},
          {"bounce", Bounce()}, {"overshoot", Overshoot()},
          {"ring", Ring()}};
}

// The curve sampled over [0, 1].
std::vector<float> Samples(const Curve& curve, int count = 400) {
  // Both ends are included, so count = 400 gives 401 values, 0.0025 apart.
  std::vector<float> out;
  for (int i = 0; i <= count; ++i) out.push_back(curve.Evaluate(static_cast<float>(i) / count));
  return out;
}

TEST(AuthoredCurves, EveryShapeRunsFromZeroToOne) {
  for (const Shape& s : Shapes()) {
    EXPECT_NEAR(s.curve.Evaluate(0.0f), 0.0f, 1e-6f) << s.name;
    EXPECT_NEAR(s.curve.Evaluate(1.0f), 1.0f, 1e-6f) << s.name;
    EXPECT_NEAR(s.curve.Evaluate(1.2f), 1.0f, 1e-6f) << s.name << " clamps past the end";
  }
}

TEST(AuthoredCurves, ShapesFollowTheirNames) {
  using namespace Kestrix::curves;
  EXPECT_NEAR(Linear().Evaluate(0.3f), 0.3f, 1e-6f);
  EXPECT_NEAR(EaseInEaseOut().Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_LT(EaseInEaseOut().Evaluate(0.1f), 0.1f);
  EXPECT_GT(EaseInEaseOut().Evaluate(0.9f), 0.9f);
  // Half way, 0.5 * 0.5 = 0.25 for the slow start, and 1 - 0.25 = 0.75 for its mirror image.
  EXPECT_NEAR(EaseIn().Evaluate(0.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(EaseOut().Evaluate(0.5f), 0.75f, 1e-6f);

  for (const Curve& monotone : {Linear(), EaseInEaseOut(), EaseIn(), EaseOut()})
    EXPECT_TRUE(std::ranges::is_sorted(Samples(monotone)));

  const std::vector<float> over = Samples(Overshoot());
  // Samples may fall beside the true peak, hence the wider tolerance.
  EXPECT_NEAR(*std::ranges::max_element(over), 1.1f, 1e-3f);

  // Bounce: never above the target, touches it, then dips below it again.
  const std::vector<float> bounce = Samples(Bounce());
  EXPECT_LE(*std::ranges::max_element(bounce), 1.0f + 1e-5f);
  EXPECT_GE(*std::ranges::min_element(bounce), 0.0f);
  EXPECT_NEAR(Bounce().Evaluate(1.0f / 2.75f), 1.0f, 1e-6f);
  EXPECT_NEAR(Bounce().Evaluate(1.5f / 2.75f), 0.75f, 1e-6f);

  // Ring: above and below the target after first reaching it.
  const std::vector<float> ring = Samples(Ring());
  // The search for a value below 1 begins at the first one above it; the rise from 0 would
  // otherwise satisfy it.
  const auto firstAbove = std::ranges::find_if(ring, [](float x) { return x > 1.0f; });
  ASSERT_NE(firstAbove, ring.end());
  EXPECT_TRUE(std::any_of(firstAbove, ring.end(), [](float x) { return x < 1.0f; }));
}

}  // namespace
