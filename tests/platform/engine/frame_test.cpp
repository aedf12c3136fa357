// The frame: its phases in order, fixed steps from the accumulated scaled time, and the clocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"

namespace kx::engine {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Eq;
using testing::Journal;
using testing::Recorder;
using testing::SystemRecorder;

constexpr float kSixtieth = 1.0f / 60.0f;

// Writes one note a frame. It waits before the first note, so starting the routine writes nothing
// by itself. The coroutine keeps a copy of the pointer, so the journal has to outlive it.
Routine NoteEveryFrame(Journal* journal) {
  for (;;) {
    co_await NextFrame{};
    journal->Note("routine");
  }
}

TEST(Frame, PhasesRunInOrder) {
  Journal journal;
  SystemRecorder system(journal);  // outlives the engine, which holds on to it
  Engine engine;
  engine.AddSystem(system);
  Recorder& a = engine.CreateObject("a").AddComponent<Recorder>(journal, "a");
  a.StartRoutine(NoteEveryFrame(&journal));
  // No delay and an interval as long as the frame make one call due in the single step below.
  a.InvokeRepeating(0.0f, 0.02f, [&] { journal.Note("delayed"); });
  journal.Take();

  // The step is as long as one fixed step, so each phase appears once in the list.
  engine.Step(0.02f);
  EXPECT_THAT(journal.Take(), ElementsAre("a.Start", "a.FixedStep", "system.FixedStep", "a.Frame",
                                          "routine", "delayed", "system.Frame", "system.Draw"));
}

// Each row pairs a number of frames with the fixed steps they add up to. At scale 1, 6 frames are
// 0.1 s, or 5 steps of 0.02 s; half speed needs 12 frames for that and double speed 3. At scale 0
// no step runs.
struct FixedStepCase {
  float timeScale;
  int framesPerCycle;  // frames of 1/60 s
  int stepsPerCycle;   // fixed steps of 0.02 s they must run
};

class FixedSteps : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedSteps, FollowTheAccumulatedScaledTime) {
  const FixedStepCase& c = GetParam();
  Journal journal;
  Engine engine;
  engine.SetTimeScale(c.timeScale);
  Recorder& counter = engine.CreateObject("counter").AddComponent<Recorder>(journal, "c", false);
  for (int cycle = 1; cycle <= 100; ++cycle) {
    for (int frame = 0; frame < c.framesPerCycle; ++frame) engine.Step(kSixtieth);
    // A sixtieth has no exact binary form, so a cycle's time can end a hair off 0.1 s and the
    // count must still be exact. Checking after each of the 100 cycles shows where drift first
    // costs or adds a step.
    ASSERT_EQ(engine.time().fixedStepCount, static_cast<std::uint64_t>(c.stepsPerCycle * cycle))
        << "after cycle " << cycle;
  }
  EXPECT_EQ(counter.fixedSteps, c.stepsPerCycle * 100);
  EXPECT_NEAR(engine.time().fixedTime, c.stepsPerCycle * 100 * 0.02, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedSteps,
                         ::testing::Values(FixedStepCase{1.0f, 6, 5}, FixedStepCase{0.5f, 12, 5},
                                           FixedStepCase{2.0f, 3, 5}, FixedStepCase{0.0f, 6, 0}));

// A long frame is cut to a third of a second before scaling. At scale 1 that holds 16.67 fixed
// steps, so 16 run; at half scale, a sixth of a second holds 8.33, so 8 run.
struct StallCase {
  float timeScale;
  double gameSeconds;  // the clamped frame, scaled
  std::uint64_t fixedSteps;
};

class Stall : public ::testing::TestWithParam<StallCase> {};

TEST_P(Stall, CountsAsTheMaximumFrameTimeForGameTimeButNotForRunningTime) {
  Engine engine;
  engine.SetTimeScale(GetParam().timeScale);
  engine.Step(5.0f);
  const Time& time = engine.time();
  // The unscaled clocks keep the whole 5 s, since the cut applies to game time alone.
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 5.0f);
  EXPECT_DOUBLE_EQ(time.unscaledTime, 5.0);
  EXPECT_NEAR(time.time, GetParam().gameSeconds, 1e-6);
  EXPECT_NEAR(time.deltaTime, GetParam().gameSeconds, 1e-6);
  EXPECT_EQ(time.fixedStepCount, GetParam().fixedSteps);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, Stall,
                         ::testing::Values(StallCase{1.0f, 1.0 / 3.0, 16},
                                           StallCase{0.5f, 1.0 / 6.0, 8}));

// Takes pointers because the coroutine copies its parameters and keeps them across frames; both
// targets must outlive the routine.
Routine ReadTimeEveryFrame(const Engine* engine, std::vector<float>* seen) {
  for (;;) {
    co_await NextFrame{};
    seen->push_back(engine->time().Now());
  }
}

TEST(Frame, GameTimeIsTheSameEverywhereWithinAFrame) {
  Journal journal;
  Engine engine;
  std::vector<float> seen;
  Recorder& reader = engine.CreateObject("reader").AddComponent<Recorder>(journal, "r", false);
  reader.action = [&](Recorder& self, std::string_view hook) {
    // Other hooks are left out, because a reading from Start would add a seventh entry in the
    // first frame.
    if (hook == "FixedStep" || hook == "Frame") seen.push_back(self.engine().time().Now());
  };
  reader.StartRoutine(ReadTimeEveryFrame(&engine, &seen));
  // The interval is shorter than the frame, yet the count below allows one call a frame: missed
  // intervals are not made up within it.
  reader.InvokeRepeating(0.0f, 0.01f, [&] { seen.push_back(engine.time().Now()); });

  double previous = 0.0;
  for (int frame = 1; frame <= 5; ++frame) {
    seen.clear();
    engine.Step(0.06f);  // three fixed steps each
    EXPECT_EQ(seen.size(), 6u) << "three fixed steps, a frame, a routine, a delayed call";
    // Fixed steps must read the frame's game time through Now, not a time of their own that moves
    // on from step to step.
    EXPECT_THAT(seen, Each(Eq(engine.time().Now()))) << "frame " << frame;
    // The step is a float widened to double, so it is not exactly 0.06 and needs a tolerance.
    EXPECT_NEAR(engine.time().time - previous, 0.06, 1e-6);
    previous = engine.time().time;
  }
}

TEST(Frame, RunningTimeAdvancesWhileGameTimeIsFrozen) {
  Engine engine;
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) engine.Step(0.1f);
  const Time& time = engine.time();
  EXPECT_EQ(time.frameCount, 10u);
  EXPECT_DOUBLE_EQ(time.time, 0.0);
  EXPECT_FLOAT_EQ(time.deltaTime, 0.0f);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 0.1f);
  // Ten frames of 0.1 s add up to 1 s of running time, although game time has not moved.
  EXPECT_NEAR(time.RunningTime(), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace kx::engine
