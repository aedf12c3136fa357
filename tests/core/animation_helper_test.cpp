/*
 * Checks the static animation calls of AnimationHelper on an engine that the tests step by hand.
 * The fixture puts one helper into the scene, and the calls find it without being given an engine.
 * lerpMe feeds a curve's value to an action frame by frame and then calls a completion; the
 * playAfter calls wait for game time or for frames. Callbacks record the fixture's frame number,
 * which the tests compare with the frame they expect.
 */
#include "core/animation_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace {

using Kestrix::AnimationCurveType;
using Kestrix::AnimationHelper;
using kx::anim::Curve;

constexpr float kFrame = 1.0f / 60.0f;

// An identity curve that reaches past 1, so the actions see the normalised time itself.
const Curve kIdentity = Curve::Line(0.0f, 0.0f, 2.0f, 2.0f);

class AnimationHelperTest : public ::testing::Test {
 protected:
  // Runs whole frames of kFrame and numbers them. A direct engine.Step leaves the number alone,
  // which lets a test move the clock without counting.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      ++frame;  // callbacks during the frame see its number
      engine.Step(kFrame);
    }
  }
  kx::engine::Component& Script(const char* name) {
    return engine.CreateObject(name).AddComponent<kx::engine::Component>();
  }

  // Declared before helper, whose initializer creates its object in this engine.
  kx::engine::Engine engine;
  AnimationHelper& helper = engine.CreateObject("AnimationHelper").AddComponent<AnimationHelper>();
  int frame = 0;
};

TEST_F(AnimationHelperTest, ZeroTimeCallsTheCurveAtOneAndTheCompletionAtOnce) {
  std::vector<float> values;
  bool completed = false;
  AnimationHelper::lerpMe(
      nullptr, 0.0f, Curve::Line(0.0f, 0.0f, 1.0f, 0.5f), [&](float v) { values.push_back(v); },
      [&] { completed = true; });
  // The curve ends at 0.5 and not at 1, so this shows that the action gets the curve's value and
  // not the raw time.
  EXPECT_EQ(values, std::vector<float>{0.5f});
  EXPECT_TRUE(completed);
}

TEST_F(AnimationHelperTest, NegativeTimeFinishesAtOnceInsteadOfRunningForEver) {
  int calls = 0;
  bool completed = false;
  AnimationHelper::lerpMe(
      -1.0f, [&](float) { ++calls; }, [&] { completed = true; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(completed);
  // Elapsed time divided by a negative duration would never climb past 1, so a routine started
  // here would stay alive; none may be left behind.
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(AnimationHelperTest, StepsOncePerFrameUntilPastOneThenCompletesAFrameLater) {
  // From a fresh clock, a few frames in, and ten hours into a session.
  for (const float startAt : {0.0f, 7.0f * kFrame, 36000.0f}) {
    while (engine.time().time < startAt) engine.Step(1.0f / 3.0f);
    // The engine is shared by the three rounds. After the first round's 20 frames the clock is
    // already past 7 frames, so only the ten-hour round steps up to its start, and those steps are
    // not numbered.
    frame = 0;
    std::vector<float> values;
    std::vector<int> callFrames;
    int completedAt = -1;
    AnimationHelper::lerpMe(
        nullptr, 0.2f, kIdentity,
        [&](float v) {
          values.push_back(v);
          callFrames.push_back(frame);
        },
        [&] { completedAt = frame; });
    ASSERT_EQ(values.size(), 1u) << "the first call comes inside lerpMe";
    EXPECT_EQ(values.front(), 0.0f);

    Frames(20);
    // 0.2 s is 12 frames, so call i sees i / 12. Call 12 sees 1, which is not yet past the end;
    // call 13 sees 13/12 and is the last, which makes 14 with the call inside lerpMe. The
    // completion follows in frame 14.
    ASSERT_EQ(values.size(), 14u) << startAt;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Near 36000 a float moves in steps of about 0.004 s, a quarter of a frame, so an elapsed
      // time taken from such a clock would miss this tolerance.
      EXPECT_NEAR(values[i], static_cast<float>(i) / 12.0f, 1e-4f) << startAt << " " << i;
      EXPECT_EQ(callFrames[i], static_cast<int>(i)) << startAt << " " << i;
    }
    EXPECT_EQ(completedAt, 14) << startAt;
  }
}

TEST_F(AnimationHelperTest, DefaultFormsUseEaseInEaseOutExceptTheScriptOnlyForm) {
  // Zero time evaluates the curve at 1, so the end values 10 and 20 tell which field was used.
  // Only the third call, with a script argument and no completion, gives 20.
  helper.easeInEaseOut = Curve::Line(0.0f, 0.0f, 1.0f, 10.0f);
  helper.linear = Curve::Line(0.0f, 0.0f, 1.0f, 20.0f);
  std::vector<float> seen;
  auto record = [&](float v) { seen.push_back(v); };
  AnimationHelper::lerpMe(0.0f, record);
  AnimationHelper::lerpMe(0.0f, record, [] {});
  AnimationHelper::lerpMe(nullptr, 0.0f, record);
  AnimationHelper::lerpMe(nullptr, 0.0f, record, [] {});
  EXPECT_EQ(seen, (std::vector<float>{10.0f, 10.0f, 20.0f, 10.0f}));
}

TEST_F(AnimationHelperTest, TimeScaleZeroHoldsInterpolationsAndDelays) {
  std::vector<float> values;
  bool lerpDone = false;
  bool delayDone = false;
  Frames(1);
  AnimationHelper::lerpMe(
      nullptr, 0.2f, kIdentity, [&](float v) { values.push_back(v); }, [&] { lerpDone = true; });
  AnimationHelper::playAfterDelay(helper, 0.1f, [&] { delayDone = true; });
  Frames(3);
  engine.SetTimeScale(0.0f);
  values.clear();
  Frames(60);
  // The action is still called in each frozen frame, with an unchanged value: game time stands
  // still but the routine does not.
  EXPECT_EQ(values.size(), 60u);
  for (float v : values) EXPECT_EQ(v, values.front());
  EXPECT_FALSE(lerpDone);
  EXPECT_FALSE(delayDone);
}

TEST_F(AnimationHelperTest, PlayAfterDelayRunsAtOnceUpToAMillisecond) {
  for (float delay : {0.001f, 0.0f, -1.0f}) {
    bool done = false;
    // Up to 0.001 s the action runs inside the call and the handle is empty; 0.002 s starts a
    // routine, which ends in the next frame since 1/60 s is longer.
    const auto handle = AnimationHelper::playAfterDelay(helper, delay, [&] { done = true; });
    EXPECT_TRUE(done) << delay;
    EXPECT_TRUE(handle.empty()) << delay;
  }
  bool done = false;
  const auto handle = AnimationHelper::playAfterDelay(helper, 0.002f, [&] { done = true; });
  EXPECT_FALSE(done);
  EXPECT_TRUE(engine.IsRunning(handle));
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(AnimationHelperTest, PlayAfterDelayWaitsGameSeconds) {
  int doneAt = -1;
  AnimationHelper::playAfterDelay(helper, 0.5f, [&] { doneAt = frame; });
  Frames(40);
  EXPECT_EQ(doneAt, 30);
}

TEST_F(AnimationHelperTest, FrameWaitsCompleteAfterTheirFrameCount) {
  for (int count : {-1, 0, 1, 3}) {
    int doneAt = -1;
    const int startedAt = frame;
    AnimationHelper::playAfterFrames(helper, count, [&] { doneAt = frame; });
    if (count <= 0) {
      EXPECT_EQ(doneAt, startedAt) << count << ": during the start call";
    }
    Frames(5);
    EXPECT_EQ(doneAt, startedAt + std::max(count, 0)) << count;
  }
  int nextAt = -1;
  AnimationHelper::playOnNextFrame(helper, [&] { nextAt = frame; });
  const int startedAt = frame;
  Frames(3);
  EXPECT_EQ(nextAt, startedAt + 1);
}

TEST_F(AnimationHelperTest, FrameWaitsOnAnInactiveObjectDoNothing) {
  kx::engine::Component& script = Script("Hidden");
  script.gameObject().SetActive(false);
  bool done = false;
  EXPECT_TRUE(AnimationHelper::playOnNextFrame(script, [&] { done = true; }).empty());
  // Even a count of 0, which otherwise runs its action at once, is dropped on an inactive object.
  // Activating the object afterwards does not bring the action back.
  EXPECT_TRUE(AnimationHelper::playAfterFrames(script, 0, [&] { done = true; }).empty());
  script.gameObject().SetActive(true);
  Frames(3);
  EXPECT_FALSE(done);
}

// A disabled script does not host the routine, which therefore survives that object's
// deactivation; an enabled one does, and its routine ends with no completion call. Ten frames are
// enough for 0.1 s, which needs about eight.
TEST_F(AnimationHelperTest, AScriptHostsTheInterpolationOnlyWhenItIsActiveAndEnabled) {
  kx::engine::Component& disabled = Script("Disabled");
  disabled.SetEnabled(false);
  bool completed = false;
  AnimationHelper::lerpMe(
      &disabled, 0.1f, [](float) {}, [&] { completed = true; });
  disabled.gameObject().SetActive(false);  // would stop a routine hosted there
  Frames(10);
  EXPECT_TRUE(completed);

  kx::engine::Component& live = Script("Live");
  bool liveCompleted = false;
  AnimationHelper::lerpMe(
      &live, 0.1f, [](float) {}, [&] { liveCompleted = true; });
  live.gameObject().SetActive(false);
  Frames(10);
  EXPECT_FALSE(liveCompleted);
}

TEST_F(AnimationHelperTest, AnInterpolationGoesOnWhileTheHelperIsMerelyDisabled) {
  helper.SetEnabled(false);
  bool completed = false;
  AnimationHelper::lerpMe(
      0.1f, [](float) {}, [&] { completed = true; });
  Frames(10);
  EXPECT_TRUE(completed);
}

TEST_F(AnimationHelperTest, CurveWithTypeAnswersTheNamedFieldOrEaseInEaseOut) {
  const std::vector<std::pair<int, const Curve*>> cases = {
      {0, &helper.linear},    {1, &helper.easeInEaseOut}, {2, &helper.easeIn},
      {3, &helper.easeOut},   {4, &helper.ring},          {5, &helper.bounce},
      {6, &helper.overshoot}, {7, &helper.easeInEaseOut}, {-1, &helper.easeInEaseOut},
  };
  // Comparing addresses shows that the helper's own field is returned and not a copy. The values 7
  // and -1 lie outside the named ones and give easeInEaseOut.
  for (const auto& [value, curve] : cases)
    EXPECT_EQ(&helper.curveWithType(static_cast<AnimationCurveType>(value)), curve) << value;
}

TEST_F(AnimationHelperTest, LerpNoClampExtrapolates) {
  // The factor is not limited to 0..1: 0 + 10 * 1.5 = 15, and 2 + 2 * -0.5 = 1.
  EXPECT_EQ(AnimationHelper::lerpNoClamp(0.0f, 10.0f, 1.5f), 15.0f);
  EXPECT_EQ(AnimationHelper::lerpNoClamp(2.0f, 4.0f, -0.5f), 1.0f);
  EXPECT_EQ(
      AnimationHelper::lerpNoClamp(kx::engine::Vec3(0, 1, 2), kx::engine::Vec3(10, 1, 0), 1.5f),
      kx::engine::Vec3(15, 1, -1));
}

TEST_F(AnimationHelperTest, ASecondHelperRemovesItsOwnObject) {
  // Outside a frame it is gone as soon as it has been added.
  engine.CreateObject("Second").AddComponent<AnimationHelper>();
  EXPECT_EQ(engine.FindObject("Second", /*includeInactive=*/true), nullptr);
  EXPECT_EQ(engine.FindObjectsOfType<AnimationHelper>(true),
            std::vector<AnimationHelper*>{&helper});
  EXPECT_EQ(&AnimationHelper::Instance(), &helper);

  // Made during a frame, it goes at the end of that frame.
  struct Maker : kx::engine::Component {
    void OnFrame() override {
      if (made) return;
      made = true;
      engine().CreateObject("Third").AddComponent<AnimationHelper>();
    }
    bool made = false;
  };
  engine.CreateObject("Maker").AddComponent<Maker>();
  Frames(1);
  EXPECT_EQ(engine.FindObject("Third", /*includeInactive=*/true), nullptr);
  EXPECT_EQ(engine.FindObjectsOfType<AnimationHelper>(true),
            std::vector<AnimationHelper*>{&helper});
}

TEST_F(AnimationHelperTest, PlayThenDeactivateHidesTheEffectAfterItsDurationAndDelay) {
  kx::engine::GameObject& effectObject = engine.CreateObject("Effect");
  auto& effect = effectObject.AddComponent<kx::render::ParticleSystem>();
  auto& sparks =
      engine.CreateObject("Sparks", &effectObject).AddComponent<kx::render::ParticleSystem>();
  effect.duration = 0.5f;
  effectObject.SetActive(false);

  // Hiding is due after 0.5 + 0.25 = 0.75 s, which is 45 frames. The checks sit at 44 and 46, so
  // rounding at the boundary cannot decide them. The call also has to activate the object, hidden
  // just above, and to start the child's particles.
  AnimationHelper::playThenDeactivate(effect, 0.25f);
  EXPECT_TRUE(effectObject.activeInHierarchy());
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_TRUE(sparks.isPlaying());

  Frames(44);  // 0.733 s
  EXPECT_TRUE(effectObject.activeSelf());
  Frames(2);  // 0.767 s
  EXPECT_FALSE(effectObject.activeSelf());
}

TEST_F(AnimationHelperTest, PlayThenDeactivateToleratesTheEffectGoingFirst) {
  kx::engine::GameObject& effectObject = engine.CreateObject("Effect");
  auto& effect = effectObject.AddComponent<kx::render::ParticleSystem>();
  AnimationHelper::playThenDeactivate(effect);
  engine.Destroy(effectObject);
  Frames(90);
  EXPECT_EQ(engine.FindObject("Effect", true), nullptr);
}

// Uses no fixture, since that would already supply a helper.
TEST(AnimationHelperWithoutScene, MakesTheHelperOnFirstUse) {
  kx::engine::Engine engine;
  bool done = false;
  AnimationHelper::lerpMe(
      0.0f, [](float) {}, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_NE(engine.FindObject("(singleton) Kestrix.AnimationHelper"), nullptr);
}

}  // namespace
