/*
 * Translates the SDL-free WindowEvent into a real SDL_Event, then delivers it in one of two ways.
 * ApplyWindowEvent passes it straight to the mapping, while PostWindowEvent places it in SDL's
 * queue for a later pump. Both share ToSdl, so a described event has the same SDL form on either
 * path.
 */
#include "platform/window/window_event.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace kx::window {
namespace {

Uint8 SdlButton(MouseButton button) {
  switch (button) {
    case MouseButton::Middle: return SDL_BUTTON_MIDDLE;
    case MouseButton::Right: return SDL_BUTTON_RIGHT;
    case MouseButton::Left: break;
  }
  return SDL_BUTTON_LEFT;
}

// Rounds to the nearest point, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
Sint32 WindowPoint(float points) { return static_cast<Sint32>(std::lround(points)); }

SDL_Event ToSdl(const WindowEvent& from) {
  using Type = WindowEvent::Type;
  // Zeroed first, so fields that a case leaves unset, such as the window and finger ids, read as
  // 0.
  SDL_Event e{};
  const auto mouseButton = [&](Uint32 type, Uint8 state) {
    e.type = type;
    e.button.button = SdlButton(from.button);
    e.button.state = state;
    // SDL's special mouse id marks a copy of a touch; a real mouse gets 0 here.
    e.button.which = from.touchCopy ? SDL_TOUCH_MOUSEID : 0;
    e.button.x = WindowPoint(from.x);
    e.button.y = WindowPoint(from.y);
  };
  // Finger positions are fractions and stay unrounded; WindowPoint would turn 0.4 into 0.
  const auto finger = [&](Uint32 type) {
    e.type = type;
    e.tfinger.x = from.x;
    e.tfinger.y = from.y;
  };
  const auto window = [&](Uint8 what) {
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
  };
  switch (from.type) {
    case Type::MouseDown: mouseButton(SDL_MOUSEBUTTONDOWN, SDL_PRESSED); break;
    case Type::MouseUp: mouseButton(SDL_MOUSEBUTTONUP, SDL_RELEASED); break;
    case Type::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.which = from.touchCopy ? SDL_TOUCH_MOUSEID : 0;
      e.motion.x = WindowPoint(from.x);
      e.motion.y = WindowPoint(from.y);
      break;
    case Type::MouseWheel:
      e.type = SDL_MOUSEWHEEL;
      e.wheel.which = from.touchCopy ? SDL_TOUCH_MOUSEID : 0;
      e.wheel.preciseY = from.wheelNotches;
      // The whole-notch field truncates towards zero: 0.6 notches gives 0 here and 0.6 in
      // preciseY.
      e.wheel.y = static_cast<Sint32>(from.wheelNotches);
      // Flipping only sets the direction field; the sign of the notches is left as given.
      e.wheel.direction = from.wheelFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
      e.wheel.mouseX = WindowPoint(from.x);
      e.wheel.mouseY = WindowPoint(from.y);
      break;
    case Type::FingerDown: finger(SDL_FINGERDOWN); break;
    case Type::FingerMove: finger(SDL_FINGERMOTION); break;
    case Type::FingerUp: finger(SDL_FINGERUP); break;
    case Type::KeyDown:
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = from.key;
      e.key.repeat = from.repeat ? 1 : 0;
      break;
    case Type::TextInput: {
      e.type = SDL_TEXTINPUT;
      // One byte is kept for the terminator: 40 bytes of text are cut to 31, with the zero at
      // index 31.
      const std::size_t n = std::min(from.text.size(), sizeof(e.text.text) - 1);
      std::copy_n(from.text.data(), n, e.text.text);
      e.text.text[n] = '\0';
      break;
    }
    case Type::FocusLost: window(SDL_WINDOWEVENT_FOCUS_LOST); break;
    case Type::FocusGained: window(SDL_WINDOWEVENT_FOCUS_GAINED); break;
    case Type::SizeChanged: window(SDL_WINDOWEVENT_SIZE_CHANGED); break;
    case Type::Quit: e.type = SDL_QUIT; break;
  }
  return e;
}

}  // namespace

std::int32_t KeyCodeNamed(const char* name) {
  const SDL_Keycode code = SDL_GetKeyFromName(name);
  return code == SDLK_UNKNOWN ? 0 : code;
}

void ApplyWindowEvent(const WindowEvent& event, const SurfaceSize& size, engine::Engine& engine,
                      PumpResult& result) {
  ApplyEvent(ToSdl(event), size, engine, result);
}

bool PostWindowEvent(const WindowEvent& event, std::string& error) {
  SDL_Event sdl = ToSdl(event);
  // SDL copies the event into its queue, so the local may go out of scope. It answers 1 when
  // queued, 0 when filtered and a negative number on failure.
  if (SDL_PushEvent(&sdl) == 1) return true;
  error = SDL_GetError();
  // Being filtered sets no SDL error, so an empty message is replaced to give the caller a reason.
  if (error.empty()) error = "the event was filtered out";
  return false;
}

bool PostClick(engine::Vec2 windowPoint, std::string& error) {
  // The press must enter the queue before the release. If the press is refused, no release is
  // posted; if only the release is refused, the press stays queued.
  for (const WindowEvent::Type type : {WindowEvent::Type::MouseDown, WindowEvent::Type::MouseUp}) {
    WindowEvent event;
    event.type = type;
    event.x = windowPoint.x;
    event.y = windowPoint.y;
    if (!PostWindowEvent(event, error)) return false;
  }
  return true;
}

}  // namespace kx::window
