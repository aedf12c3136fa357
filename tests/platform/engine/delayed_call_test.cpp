// Delayed calls: Invoke, InvokeRepeating and their cancellation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"

namespace kx::engine {
namespace {

using ::testing::ElementsAre;
using testing::Host;
using ::testing::IsEmpty;
using testing::Journal;
using testing::Recorder;

// At this step, frame n runs at game time n / 10 s, so the expected frame numbers can be read off
// the delays.
constexpr float kFrame = 0.1f;

// Sets up one host on one object and a call counter. The members depend on their order: object and
// host are references into the engine, so it has to be built before them.
class DelayedCalls : public ::testing::Test {
 protected:
  // Steps `frames` frames and answers the frame numbers in which `calls` grew.
  std::vector<std::uint64_t> StepAndWatch(int frames, const int& calls) {
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < frames; ++i) {
      // Comparing the count around each step lists a frame once even if several calls ran in it.
      const int before = calls;
      engine.Step(kFrame);
      if (calls != before) seen.push_back(engine.time().frameCount);
    }
    return seen;
  }

  Journal journal;  // outlives the engine, whose teardown still writes to it
  Engine engine;
  GameObject& object = engine.CreateObject("host");
  Host& host = object.AddComponent<Host>();
  int calls = 0;
};

TEST_F(DelayedCalls, InvokeRunsOnceInTheFirstFrameWhoseGameTimeIsDue) {
  host.Invoke(0.5f, [&] { ++calls; });
  // The call is due at 0.5 s, in frame 5; the five frames after it show that it does not run
  // again.
  EXPECT_THAT(StepAndWatch(10, calls), ElementsAre(5));
}

TEST_F(DelayedCalls, InvokeWithoutDelayNeverRunsInTheFrameThatMadeIt) {
  host.Invoke(0.0f, [&] { ++calls; });  // made between frames: the next frame
  Recorder& maker = object.AddComponent<Recorder>(journal, "maker", false);
  maker.action = [&](Recorder& self, std::string_view hook) {
    // The hook comes in each frame, so this limits the queueing to frame 2.
    if (hook != "Frame" || self.frames != 2) return;
    // Made in frame 2's walk; the call makes one more from inside the delayed calls phase.
    self.Invoke(0.0f, [&] {
      ++calls;
      self.Invoke(0.0f, [&] { ++calls; });
    });
  };
  // Frame 1 runs the host's call, frame 3 the one queued in frame 2, and frame 4 the one queued
  // from inside that call.
  EXPECT_THAT(StepAndWatch(6, calls), ElementsAre(1, 3, 4));
}

TEST_F(DelayedCalls, InvokeRepeatingRunsAfterTheDelayThenEveryInterval) {
  host.InvokeRepeating(0.2f, 0.3f, [&] { ++calls; });
  // The calls fall at 0.2, 0.5, 0.8 and 1.1 s; the next, at 1.4 s, lies beyond the twelve frames.
  EXPECT_THAT(StepAndWatch(12, calls), ElementsAre(2, 5, 8, 11));
}

TEST_F(DelayedCalls, CancelledCallsNeverRun) {
  int others = 0;
  const std::uint32_t once = host.Invoke(0.2f, [&] { ++calls; });
  // Declared before the call because the lambda captures it by reference and reads the id when it
  // runs, after the assignment.
  std::uint32_t repeating = 0;
  repeating = host.InvokeRepeating(0.1f, 0.1f, [&] {
    ++calls;
    host.CancelInvoke(repeating);  // from inside its own call
  });
  Host& other = engine.CreateObject("other").AddComponent<Host>();
  other.InvokeRepeating(0.1f, 0.1f, [&] { ++others; });
  host.InvokeRepeating(0.3f, 0.1f, [&] { calls += 100; });
  host.CancelInvoke(once);

  engine.Step(kFrame);
  EXPECT_EQ(calls, 1);
  // This drops the call due at 0.3 s, which would otherwise add 100 at a time to the count.
  host.CancelInvokes();
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  EXPECT_EQ(calls, 1);
  // One step and then five more, with a call due in each, make 6.
  EXPECT_EQ(others, 6) << "cancelling one host's calls leaves another's";
}

struct HostEndCase {
  const char* name;
  bool destroyObject;  // else the component alone
  bool duringFrame;    // from a frame hook of the due frame, before the delayed calls phase
};

// DelayedCalls already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class DelayedCallHostEnd : public DelayedCalls,
                           public ::testing::WithParamInterface<HostEndCase> {};

TEST_P(DelayedCallHostEnd, DestroyingTheHostEndsItsCalls) {
  const HostEndCase& c = GetParam();
  host.Invoke(0.2f, [&] { ++calls; });
  host.InvokeRepeating(0.1f, 0.1f, [&] { ++calls; });
  engine.Step(kFrame);
  // Only the repeating call has run so far. The single call is due in the next frame, the one in
  // which the host ends.
  ASSERT_EQ(calls, 1);

  auto end = [&] {
    if (c.destroyObject)
      engine.Destroy(object);
    else
      engine.Destroy(host);
  };
  bool ended = false;
  if (c.duringFrame) {
    // The actor sits on an object of its own, so destroying the host's object does not take it
    // along.
    Recorder& actor = engine.CreateObject("actor").AddComponent<Recorder>(journal, "a", false);
    actor.action = [&](Recorder&, std::string_view hook) {
      // Once the host has been destroyed, the captured references must not be used again in a
      // later frame.
      if (hook != "Frame" || ended) return;
      ended = true;
      end();
    };
  } else {
    end();
  }
  EXPECT_THAT(StepAndWatch(5, calls), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, DelayedCallHostEnd,
                         ::testing::Values(HostEndCase{"Object", true, false},
                                           HostEndCase{"ObjectDuringFrame", true, true},
                                           HostEndCase{"Component", false, false},
                                           HostEndCase{"ComponentDuringFrame", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::engine
