// The window events the event pump maps (event_pump.h), described without SDL, so code that
// never sees SDL's headers can still drive the mapping: tests of it, and a scripted click
// into a real window's queue.
//
// ApplyWindowEvent builds SDL's event from the description and hands it to ApplyEvent, so the
// mapping tested is the one the window runs; PostWindowEvent puts it in SDL's queue for the
// next PumpEvents (the video subsystem must be up: a window is open).
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/engine.h"
#include "platform/window/event_pump.h"

namespace kx::window {

enum class MouseButton { Left, Middle, Right };

struct WindowEvent {
  enum class Type {
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    FingerDown,
    FingerMove,
    FingerUp,
    KeyDown,
    TextInput,
    FocusLost,
    FocusGained,
    SizeChanged,
    Quit,
  };
  Type type = Type::Quit;
  float x = 0.0f;  // mouse: window points; finger: fraction of the window's width
  float y = 0.0f;  // mouse: window points; finger: fraction of the window's height
  MouseButton button = MouseButton::Left;
  bool touchCopy = false;     // a mouse event that is SDL's copy of a touch
  float wheelNotches = 0.0f;  // MouseWheel: notches turned away from the player (precise)
  bool wheelFlipped = false;  // MouseWheel: the system reverses the wheel ("natural" scrolling)
  std::int32_t key = 0;       // KeyDown: SDL's key code (KeyCodeNamed)
  bool repeat = false;        // KeyDown: the key held, repeating
  std::string text;           // TextInput: UTF-8, up to 31 bytes (SDL's event holds no more)
};

// SDL's code for the key of that name ("Escape", "A", "Keypad Enter", "AC Back"); 0 for a
// name SDL does not know. Needs no display.
std::int32_t KeyCodeNamed(const char* name);

void ApplyWindowEvent(const WindowEvent& event, const SurfaceSize& size, engine::Engine& engine,
                      PumpResult& result);

// False with `error` filled when SDL's queue refuses it (no window open, queue full).
bool PostWindowEvent(const WindowEvent& event, std::string& error);

// A click as the player makes it: the left button pressed and released at `windowPoint`
// (window points), queued for the next PumpEvents. False with `error` as PostWindowEvent.
bool PostClick(engine::Vec2 windowPoint, std::string& error);

}  // namespace kx::window
