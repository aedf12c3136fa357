/*
 * Triggers scale punches by click, by enabling and by a repeat interval, then steps the engine in
 * slices of 0.05 s and checks whether the object is tweening and at what scale. Seconds turns a
 * duration into whole frames, so the times noted in the tests add up from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/punch_button.h"
#include "core/punch_me_behaviour.h"
#include "platform/anim/tween.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace {

using kx::anim::IsTweening;
using kx::engine::Vec3;

constexpr float kFrame = 0.05f;

class PunchTest : public ::testing::Test {
 protected:
  void Seconds(float seconds) {
    // The quotient is rounded because float division can land just below a whole number, and a
    // plain cast would then lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.Step(kFrame);
  }
  kx::engine::Engine engine;
  kx::engine::GameObject& object = engine.CreateObject("Button");
};

TEST_F(PunchTest, AClickPunchesXAndYOverThePunchTime) {
  auto& button = object.AddComponent<Kestrix::PunchButton>();
  button.punchX = 0.3f;
  button.punchY = 0.1f;
  button.punchTime = 1.0f;
  button.OnButtonClick();
  float maxX = 1.0f;
  float maxY = 1.0f;
  for (int i = 0; i < 10; ++i) {
    Seconds(kFrame);
    maxX = std::max(maxX, object.transform.localScale.x);
    maxY = std::max(maxY, object.transform.localScale.y);
    EXPECT_EQ(object.transform.localScale.z, 1.0f);
  }
  // The strengths are added to a scale of 1, so the peaks are expected near 1.3 and 1.1; the
  // limits leave room for a peak that falls between frames.
  EXPECT_GT(maxX, 1.2f);
  EXPECT_GT(maxY, 1.05f);
  EXPECT_LT(maxY, maxX);
  // Together with the 0.5 s above this makes 1.5 s, well past the punch time of 1 s.
  Seconds(1.0f);
  EXPECT_FALSE(IsTweening(object));
  EXPECT_EQ(object.transform.localScale, Vec3(1.0f));
}

TEST_F(PunchTest, TheButtonOnItsObjectTriggersThePunchUntilThePunchGoes) {
  auto& widget = object.AddComponent<kx::ui::UIButton>();
  auto& punch = object.AddComponent<Kestrix::PunchButton>();
  engine.Step(kFrame);  // starts the punch component, which listens to the button
  widget.Click();
  EXPECT_TRUE(IsTweening(object));
  // The first punch has to finish here, or the last check could not tell it from a new one.
  Seconds(2.0f);
  engine.Destroy(punch);
  widget.Click();  // no listener left pointing at the destroyed component
  EXPECT_FALSE(IsTweening(object));
}

TEST_F(PunchTest, PunchMePunchesEachTimeItIsEnabled) {
  // The object is inactive while the component is set up, so the punch that starts on enabling
  // already sees the chosen time.
  object.SetActive(false);
  auto& punch = object.AddComponent<Kestrix::PunchMeBehaviour>();
  punch.punchTime = 0.5f;
  object.SetActive(true);
  Seconds(0.1f);
  EXPECT_TRUE(IsTweening(object));
  Seconds(1.0f);
  EXPECT_FALSE(IsTweening(object));

  punch.SetEnabled(false);
  punch.SetEnabled(true);
  Seconds(0.1f);
  EXPECT_TRUE(IsTweening(object));
}

TEST_F(PunchTest, DisablingStopsThePunchAndResetsTheScale) {
  // A starting scale of 2 shows that disabling sets the scale to 1 and does not restore the
  // earlier value.
  object.transform.localScale = Vec3(2.0f);
  auto& punch = object.AddComponent<Kestrix::PunchMeBehaviour>();
  Seconds(0.1f);
  ASSERT_TRUE(IsTweening(object));
  punch.SetEnabled(false);
  EXPECT_FALSE(IsTweening(object));
  EXPECT_EQ(object.transform.localScale, Vec3(1.0f));
}

TEST_F(PunchTest, RepeatsEveryIntervalWhileEnabled) {
  object.SetActive(false);
  auto& punch = object.AddComponent<Kestrix::PunchMeBehaviour>();
  punch.punchTime = 0.5f;
  punch.repeatInterval = 2.0f;
  object.SetActive(true);

  Seconds(1.0f);
  // The punch at 0 s lasts 0.5 s, so it is over. Repetitions begin at 2 s and 4 s and end half a
  // second later.
  EXPECT_FALSE(IsTweening(object));
  Seconds(1.2f);  // 2.2 s: the first repetition
  EXPECT_TRUE(IsTweening(object));
  Seconds(1.6f);  // 3.8 s
  EXPECT_FALSE(IsTweening(object));
  Seconds(0.4f);  // 4.2 s: the second
  EXPECT_TRUE(IsTweening(object));

  // Hidden, it stops repeating; shown again, it starts one fresh repetition.
  object.SetActive(false);
  // Enabling at 4.2 s punches at once and moves the next repetition to 6.2 s.
  object.SetActive(true);
  Seconds(1.0f);  // 5.2 s: a stale repetition would punch at 6 s, a fresh one at 6.2 s
  EXPECT_FALSE(IsTweening(object));
  Seconds(0.9f);  // 6.1 s
  EXPECT_FALSE(IsTweening(object));
  Seconds(0.2f);  // 6.3 s
  EXPECT_TRUE(IsTweening(object));
}

}  // namespace
