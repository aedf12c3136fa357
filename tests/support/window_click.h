// A click as the player makes it, for the tests that play in a real (hidden) window: the left
// mouse button pressed and released at a point of the window (pixels, y down), put in the
// window's event queue for the next frame's event pump. Answers false, with a test failure
// naming the queue's error, when the queue refuses an event.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/math.h"
#include "platform/window/window_event.h"

namespace kx::testing_support {

inline bool PushClick(engine::Vec2 windowPoint) {
  std::string error;
  if (window::PostClick(windowPoint, error)) return true;
  ADD_FAILURE() << "The window refused the click: " << error;
  return false;
}

}  // namespace kx::testing_support
