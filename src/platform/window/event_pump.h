// Event pump: SDL's events turned into the engine's input and application events.
//
// Once per frame, before Engine::Step, the runner drains SDL's queue with PumpEvents:
//   left mouse button pressed       Input::PointerDown at the pointer (window points scaled
//                                   to pixels)
//   mouse moved                     Input::PointerMove
//   mouse wheel turned              Input::Wheel at the pointer (notches, up the page > 0)
//   left mouse button released      Input::PointerUp: the press ends with a tap there
//   finger down / moved / lifted    the same at the finger (SDL's mouse copy of a touch is
//                                   ignored, so one touch is one press and one tap); there
//                                   is one pointer: a second finger down takes the press over
//   focus lost                      also Input::CancelPointer (the release may never come)
//   key pressed (not a repeat)      Input::PressKey for the keys the engine names
//   while a text field has the keyboard (Input::TextInputWanted):
//     text typed                    Input::TypeText (SDL's composed UTF-8)
//     Backspace, Enter, Escape      Input::PressEditKey (Backspace also when held, repeating)
//     letters, digits, space        nothing more (they arrived as text)
//   focus lost / gained             Engine::SendFocus(false / true)
//   window resized                  Input::SetScreenSize with the new drawable size
//   quit (the window closed)        reported to the caller, which runs the quit path once
// ApplyEvent handles one event and needs no display, so the mapping is testable headless;
// window_event.h describes the same events without SDL for code that must not see SDL.
#pragma once

#include <cstdint>

#include "platform/engine/engine.h"

// SDL's own types, declared only: this header is read by code that never includes SDL.
union SDL_Event;

namespace kx::window {

class Window;

// The window's sizes when an event is applied: taps arrive in points, the game's screen
// points are drawable pixels.
struct SurfaceSize {
  engine::Vec2 windowPoints{1.0f};
  engine::Vec2 drawablePixels{1.0f};
};

struct PumpResult {
  bool quit = false;
  bool resized = false;  // the drawable size may have changed
};

// The engine's key for an SDL key code (SDL_Keycode, a 32-bit integer), or Key::Unknown.
engine::Key KeyFromSdl(std::int32_t code);

// Applies one event to `engine` and records quit or resize in `result`.
void ApplyEvent(const SDL_Event& event, const SurfaceSize& size, engine::Engine& engine,
                PumpResult& result);

// Drains SDL's queue into `engine`; after a resize the screen size is already updated. First
// turns SDL's text input on or off to follow Input::TextInputWanted (SDL starts with it on).
PumpResult PumpEvents(const Window& window, engine::Engine& engine);

}  // namespace kx::window
