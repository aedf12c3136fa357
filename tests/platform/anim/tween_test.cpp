/*
 * Tests the punch animation at two levels: the bare offset function over normalised time, then
 * tweens on a game object stepped by the engine at 60 frames a second. The object tests read the
 * local scale between frames to follow a tween from start to landing, including restarts, stops
 * and a frozen clock.
 */
#include "platform/anim/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace {

using kx::anim::IsTweening;
using kx::anim::PunchOffset;
using kx::anim::PunchScale;
using kx::anim::StopTweens;
using kx::engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

TEST(PunchOffset, PeaksFirstThenSwingsBackShrinking) {
  EXPECT_EQ(PunchOffset(0.0f, 10), 0.0f);
  EXPECT_EQ(PunchOffset(1.0f, 10), 0.0f);
  EXPECT_NEAR(PunchOffset(0.05f, 10), 1.0f, 1e-6f);   // first peak: the full amount
  EXPECT_NEAR(PunchOffset(0.15f, 10), -0.9f, 1e-5f);  // back through the rest scale
  // Swings peak at 0.05, 0.15 and so on, losing a tenth each time, so the tenth has 0.1 left.
  EXPECT_NEAR(PunchOffset(0.95f, 10), -0.1f, 1e-5f);  // last, smallest swing
  for (int i = 1; i < 1000; ++i) EXPECT_LE(std::fabs(PunchOffset(i / 1000.0f, 10)), 1.0f);
}

class TweenTest : public ::testing::Test {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }
  kx::engine::Engine engine;
  // Needs the engine to exist already, so it must stay declared after it.
  kx::engine::GameObject& object = engine.CreateObject("Button");
};

TEST_F(TweenTest, PunchScalePushesOutByTheAmountAndLandsOnTheScaleItHad) {
  // A rest scale other than 1 shows that the amount is added, not multiplied: x peaks at 2 + 0.1 =
  // 2.1, where multiplying would give 2.2.
  object.transform.localScale = Vec3(2.0f, 2.0f, 3.0f);
  PunchScale(object, Vec3(0.1f, 0.2f, 0.0f), 1.2f);
  float maxX = 0.0f;
  float maxY = 0.0f;
  // 70 frames are about 1.17 s, just short of the 1.2 s duration; the five later ones reach 1.25
  // s.
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    maxX = std::max(maxX, object.transform.localScale.x);
    maxY = std::max(maxY, object.transform.localScale.y);
    EXPECT_EQ(object.transform.localScale.z, 3.0f);
  }
  EXPECT_NEAR(maxX, 2.1f, 0.01f);
  EXPECT_NEAR(maxY, 2.2f, 0.02f);
  EXPECT_LE(maxX, 2.1f + 1e-5f);
  EXPECT_TRUE(IsTweening(object));
  Frames(5);  // past 1.2 s
  EXPECT_FALSE(IsTweening(object));
  EXPECT_EQ(object.transform.localScale, Vec3(2.0f, 2.0f, 3.0f));
}

TEST_F(TweenTest, RepeatedPunchesKeepTheOriginalRestScale) {
  for (int click = 0; click < 5; ++click) {
    // Four frames last about 0.07 s, so each new punch interrupts the one before. Taking the
    // current scale as the rest scale would let the error build up.
    PunchScale(object, Vec3(0.5f, 0.5f, 0.0f), 0.5f);
    Frames(4);
    EXPECT_NE(object.transform.localScale, Vec3(1.0f));
  }
  Frames(40);
  EXPECT_EQ(object.transform.localScale, Vec3(1.0f));
}

TEST_F(TweenTest, StopTweensLeavesTheScaleWhereItIs) {
  PunchScale(object, Vec3(0.5f, 0.5f, 0.0f), 1.0f);
  Frames(3);
  const Vec3 midway = object.transform.localScale;
  ASSERT_NE(midway, Vec3(1.0f));
  StopTweens(object);
  Frames(60);
  EXPECT_FALSE(IsTweening(object));
  EXPECT_EQ(object.transform.localScale, midway);
}

TEST_F(TweenTest, TweensRunInScaledGameTime) {
  PunchScale(object, Vec3(0.5f, 0.5f, 0.0f), 0.5f);
  Frames(3);
  engine.SetTimeScale(0.0f);
  const Vec3 held = object.transform.localScale;
  // Two seconds of frames would finish the 0.5 s tween four times over if it ignored the time
  // scale.
  Frames(120);
  EXPECT_TRUE(IsTweening(object));
  EXPECT_EQ(object.transform.localScale, held);
}

TEST_F(TweenTest, ANonPositiveDurationDoesNothing) {
  PunchScale(object, Vec3(0.5f), 0.0f);
  Frames(2);
  EXPECT_FALSE(IsTweening(object));
  EXPECT_EQ(object.transform.localScale, Vec3(1.0f));
}

}  // namespace
