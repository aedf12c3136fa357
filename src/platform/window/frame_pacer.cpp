/*
 * Each BeginFrame stores the start time that the next one measures from and that SleepBeforeNext
 * adds a target frame to, so the sleep is asked for after BeginFrame.
 */
#include "platform/window/frame_pacer.h"

#include <algorithm>

namespace kx::window {

FramePacer::FramePacer(double targetFps, double maxFrameSeconds)
    : targetFrame_(1.0 / (targetFps > 0.0 ? targetFps : 60.0)),
      maxFrame_(maxFrameSeconds > 0.0 ? maxFrameSeconds : 0.1) {}

float FramePacer::BeginFrame(double nowSeconds) {
  double elapsed = targetFrame_;
  if (started_ && nowSeconds > frameStart_) elapsed = nowSeconds - frameStart_;
  started_ = true;
  frameStart_ = nowSeconds;
  // With the default cap, a 0.25 s gap answers 0.1; frameStart_ already holds the true time, so
  // the excess is dropped.
  return static_cast<float>(std::min(elapsed, maxFrame_));
}

double FramePacer::SleepBeforeNext(double nowSeconds) const {
  if (!started_) return 0.0;
  return std::max(0.0, frameStart_ + targetFrame_ - nowSeconds);
}

}  // namespace kx::window
