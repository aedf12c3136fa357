// Playing in the window: a game session driven by the window runner at real time, with the
// sound card, until the player closes the window (or --seconds of play have passed).
#pragma once

#include "app/options.h"

namespace kx::app {

// Answered when no window can be opened (no display); the caller may run headless instead.
inline constexpr int kNoWindow = -1;

// Answers the process exit code, or kNoWindow.
int PlayInWindow(RunOptions options);

}  // namespace kx::app
