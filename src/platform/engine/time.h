// The engine's clocks, advanced once per frame by Engine::Step.
//
// Game time is scaled by `timeScale` and constant within a frame; unscaled time is the running
// time since start. The frame time handed to Step is clamped to `maximumDeltaTime` before
// scaling, so a stall (a debugger, a suspended laptop) does not run hundreds of fixed steps.
#pragma once

#include <cstdint>

namespace kx::engine {

struct Time {
  float deltaTime = 0.0f;                // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;        // seconds of this frame as handed in
  float fixedDeltaTime = 0.02f;          // seconds of one fixed (physics) step
  float timeScale = 1.0f;                // 0 freezes game time, waits and fixed steps
  float maximumDeltaTime = 1.0f / 3.0f;  // seconds; longer frames count as this long
  double time = 0.0;                     // scaled seconds since start, at this frame
  double unscaledTime = 0.0;             // running seconds since start
  double fixedTime = 0.0;                // scaled seconds of fixed steps run so far
  std::uint64_t frameCount = 0;          // frames stepped so far (1 during the first frame)
  std::uint64_t fixedStepCount = 0;      // fixed steps run so far

  // Game time as the single-precision value game code computes with.
  float Now() const { return static_cast<float>(time); }
  float RunningTime() const { return static_cast<float>(unscaledTime); }
};

}  // namespace kx::engine
