/*
 * Carries SDL's queued events into the engine's input once per pump. PumpEvents first matches
 * SDL's text input to what the engine wants, then passes each queued event to ApplyEvent with the
 * window's current sizes. ApplyEvent converts positions to drawable pixels and key codes to engine
 * keys, then calls the engine directly; only quit and resize travel back, through PumpResult.
 */
#include "platform/window/event_pump.h"

#include <SDL2/SDL.h>

#include "platform/window/window.h"

namespace kx::window {
namespace {

using engine::Key;
using engine::Vec2;

// Each axis scales on its own: in a window 400 points wide with an 800-pixel drawable, x = 100
// becomes 200. A zero window size gives scale 1 instead of a division by zero.
Vec2 PointsToPixels(Vec2 points, const SurfaceSize& size) {
  const Vec2 scale{size.windowPoints.x > 0.0f ? size.drawablePixels.x / size.windowPoints.x : 1.0f,
                   size.windowPoints.y > 0.0f ? size.drawablePixels.y / size.windowPoints.y : 1.0f};
  return points * scale;
}

SurfaceSize SizeOf(const Window& window) { return {window.size(), window.drawableSize()}; }

bool IsEditKey(Key key) { return key == Key::Backspace || key == Key::Enter || key == Key::Escape; }

// Keys whose character arrives as typed text.
bool IsTypedKey(Key key) {
  // Relies on the engine's letter and digit keys having their character codes as values.
  const int code = static_cast<int>(key);
  return key == Key::Space || (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z');
}

}  // namespace

// The cast and the F-key arithmetic tie this to the layout of Key: F1 to F12 must be consecutive
// there, so that SDLK_F3 lands on F1 + 2. Codes with no case become Unknown, which ApplyEvent
// never passes on.
Key KeyFromSdl(std::int32_t code) {
  if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9) ||
      code == SDLK_SPACE)
    return static_cast<Key>(code);  // SDL codes these as their characters, as the engine does
  if (code >= SDLK_F1 && code <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape;  // a phone's back button
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Unknown;
  }
}

// Flags in `result` are only ever set, never cleared, so one PumpResult can gather a whole batch
// of events.
void ApplyEvent(const SDL_Event& event, const SurfaceSize& size, engine::Engine& engine,
                PumpResult& result) {
  switch (event.type) {
    case SDL_QUIT: result.quit = true; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 at = PointsToPixels(
          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, size);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        engine.input().PointerDown(at);
      else
        engine.input().PointerUp(at);
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID)
        engine.input().PointerMove(PointsToPixels(
            {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, size));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    // No point scaling here: a finger at (0.5, 0.25) on a 1080 × 1920 drawable is at pixel (540,
    // 480).
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      const Vec2 at = Vec2{event.tfinger.x, event.tfinger.y} * size.drawablePixels;
      if (event.type == SDL_FINGERDOWN) engine.input().PointerDown(at);
      if (event.type == SDL_FINGERMOTION) engine.input().PointerMove(at);
      if (event.type == SDL_FINGERUP) engine.input().PointerUp(at);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      float notches = event.wheel.preciseY;
      // SDL reports flipped (natural) scrolling with the sign reversed; negating it gives both
      // settings the same meaning.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      const Vec2 at = PointsToPixels(
          {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)}, size);
      engine.input().Wheel(at, notches);
      break;
    }
    case SDL_KEYDOWN: {
      const Key key = KeyFromSdl(event.key.keysym.sym);
      if (engine.input().TextInputWanted()) {
        // A held Enter or Escape acts once: its repeats fail this test and the next one too. Other
        // named keys, such as Tab or the arrows, still go through PressKey during editing.
        if (IsEditKey(key) && (!event.key.repeat || key == Key::Backspace))
          engine.input().PressEditKey(key);
        else if (!IsTypedKey(key) && !event.key.repeat && key != Key::Unknown)
          engine.input().PressKey(key);
        break;
      }
      if (!event.key.repeat && key != Key::Unknown) engine.input().PressKey(key);
      break;
    }
    case SDL_TEXTINPUT: engine.input().TypeText(event.text.text); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release may never come to this window: no button stays pressed meanwhile.
          engine.input().CancelPointer();
          engine.SendFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SendFocus(true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: result.resized = true; break;
        default: break;
      }
      break;
    default: break;
  }
}

PumpResult PumpEvents(const Window& window, engine::Engine& engine) {
  // The keyboard types only while a field has it (on a phone: the soft keyboard shows).
  const bool wanted = engine.input().TextInputWanted();
  // SDL is called only when the two states differ. A field that starts editing during the engine's
  // step gets its keyboard at the next pump.
  if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wanted)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  PumpResult result;
  SurfaceSize size = SizeOf(window);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ApplyEvent(event, size, engine, result);
    // Later taps in the same batch map with the new size.
    if (event.type == SDL_WINDOWEVENT && result.resized) size = SizeOf(window);
  }
  // Runs once per batch, however many resize events came, with the last size read in the loop.
  if (result.resized) engine.input().SetScreenSize(size.drawablePixels);
  return result;
}

}  // namespace kx::window
