// The frame pacer: frame times from clock readings, and the sleep that keeps 60 fps.
#include <gtest/gtest.h>

#include "platform/window/frame_pacer.h"

namespace kx::window {
namespace {

// With a limit of 0.1 s, the gap of 2.5 s between 10.0 and 12.5 is cut to 0.1, while a gap of zero
// or less is replaced by 1/60.
TEST(FramePacer, FrameTimesAreTheTimeBetweenStartsHeldWithinTheLimit) {
  struct Case {
    const char* what;
    double previous;
    double now;
    float expected;
  };
  const Case cases[] = {
      {"a steady frame", 10.0, 10.016, 0.016f},
      {"a stall is cut to the limit", 10.0, 12.5, 0.1f},
      {"a clock that went back counts one target frame", 10.0, 9.0, 1.0f / 60.0f},
      {"the same reading counts one target frame", 10.0, 10.0, 1.0f / 60.0f},
  };
  for (const Case& c : cases) {
    // A new pacer for each case, so the first BeginFrame only sets the earlier reading.
    FramePacer pacer(60.0, 0.1);
    pacer.BeginFrame(c.previous);
    EXPECT_NEAR(pacer.BeginFrame(c.now), c.expected, 1e-6f) << c.what;
  }
}

TEST(FramePacer, TheFirstFrameCountsOneTargetFrame) {
  FramePacer pacer(30.0);
  EXPECT_NEAR(pacer.BeginFrame(1234.5), 1.0f / 30.0f, 1e-6f);
}

// At 5.005 the frame has used 5 of its 20 ms, leaving 15; at 5.030 it is 10 ms over, and the
// answer is 0, not negative.
TEST(FramePacer, SleepsOffWhatIsLeftOfTheTargetFrame) {
  FramePacer pacer(50.0);  // 20 ms frames
  EXPECT_EQ(pacer.SleepBeforeNext(3.0), 0.0) << "nothing to pace before the first frame";
  pacer.BeginFrame(5.0);
  EXPECT_NEAR(pacer.SleepBeforeNext(5.005), 0.015, 1e-9);
  EXPECT_EQ(pacer.SleepBeforeNext(5.030), 0.0) << "a late frame does not sleep";
}

TEST(FramePacer, NonsenseSettingsFallBackToSixtyFramesAndATenthOfASecond) {
  FramePacer pacer(0.0, -1.0);
  EXPECT_NEAR(pacer.targetFrameSeconds(), 1.0 / 60.0, 1e-12);
  pacer.BeginFrame(0.0);
  // The gap of 5 s is far over either fallback, so 0.1 shows the limit at work.
  EXPECT_NEAR(pacer.BeginFrame(5.0), 0.1f, 1e-6f);
}

}  // namespace
}  // namespace kx::window
