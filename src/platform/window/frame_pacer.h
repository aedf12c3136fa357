// FramePacer: turns wall-clock readings into frame times, and says how long to sleep when the
// display does not pace the loop (vsync off or refused).
//
// The caller reads its own monotonic clock and hands the seconds in, so the pacing is plain
// arithmetic a test can drive. A frame time is never longer than `maxFrameSeconds`: after a
// stall (a dragged window, a debugger stop) the game takes one long-ish frame instead of a
// burst of catch-up fixed steps.
#pragma once

namespace kx::window {

class FramePacer {
 public:
  // `targetFps` at or below 0 is taken as 60; `maxFrameSeconds` at or below 0 as 0.1.
  explicit FramePacer(double targetFps = 60.0, double maxFrameSeconds = 0.1);

  // Marks the start of a frame at `nowSeconds` and answers the frame time in seconds: the
  // time since the previous start, within (0, maxFrameSeconds]. The first frame, and a clock
  // that went backwards, answer one target frame.
  float BeginFrame(double nowSeconds);
  // Seconds to wait at `nowSeconds` so the next frame starts one target frame after this
  // one began; 0 when that time is already past.
  double SleepBeforeNext(double nowSeconds) const;

  double targetFrameSeconds() const { return targetFrame_; }

 private:
  double targetFrame_;
  double maxFrame_;
  double frameStart_ = 0.0;
  bool started_ = false;
};

}  // namespace kx::window
