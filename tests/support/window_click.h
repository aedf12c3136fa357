// A click as the player makes it, for the tests that play in a real (hidden) window: the left
// mouse button pressed and released at a point of the window (pixels, y down), put in SDL's
// queue for the next frame's event pump. Answers false, with a test failure naming SDL's
// error, when the queue refuses an event.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include <SDL2/SDL.h>

#include "platform/engine/math.h"

namespace kx::testing_support {

inline bool PushClick(engine::Vec2 windowPoint) {
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Sint32>(std::lround(windowPoint.x));
    event.button.y = static_cast<Sint32>(std::lround(windowPoint.y));
    if (SDL_PushEvent(&event) != 1) {
      ADD_FAILURE() << "SDL refused the click: " << SDL_GetError();
      return false;
    }
  }
  return true;
}

}  // namespace kx::testing_support
