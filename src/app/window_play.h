// Playing in the window: a game session driven by the window runner at real time, with the
// sound card, until the player closes the window (or --seconds of play have passed).
#pragma once

#include "app/options.h"
#include "app/window_runner.h"

namespace kx::app {

// Answered when no window can be opened (no display); the caller may run headless instead.
inline constexpr int kNoWindow = -1;

// Answers the process exit code, or kNoWindow.
int PlayInWindow(RunOptions options);

// How long a window run of `options` lasts: --seconds of game time, as frames of the fixed
// frame time for a screenshot (the same picture every time), else by the game clock.
void LimitWindowRun(const RunOptions& options, WindowRunOptions& window);

}  // namespace kx::app
