// SDL events turned into the engine's taps, keys, focus and quit (no display needed).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/event_pump.h"
#include "platform/window/window.h"

namespace kx::window {
namespace {

using engine::Key;
using engine::Vec2;

class FocusWatcher : public engine::Component {
 public:
  std::vector<bool> focus;

 protected:
  void OnFocus(bool hasFocus) override { focus.push_back(hasFocus); }
};

class EventPump : public ::testing::Test {
 protected:
  PumpResult Apply(const SDL_Event& event) {
    PumpResult result;
    ApplyEvent(event, size, engine, result);
    return result;
  }
  static SDL_Event MouseUp(int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                           Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  static SDL_Event KeyDown(SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
  }

  engine::Engine engine;
  // A high-DPI window: 540 × 960 points drawn in 1080 × 1920 pixels.
  SurfaceSize size{{540.0f, 960.0f}, {1080.0f, 1920.0f}};
};

TEST_F(EventPump, ALeftClickTapsAtThePointInDrawablePixels) {
  Apply(MouseUp(100, 300));
  ASSERT_EQ(engine.input().Taps().size(), 1u);
  EXPECT_EQ(engine.input().Taps()[0], Vec2(200.0f, 600.0f));
}

TEST_F(EventPump, OtherButtonsAndTheMouseCopyOfATouchDoNotTap) {
  Apply(MouseUp(10, 10, SDL_BUTTON_RIGHT));
  Apply(MouseUp(10, 10, SDL_BUTTON_MIDDLE));
  Apply(MouseUp(10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(engine.input().Taps().empty());
}

TEST_F(EventPump, ALiftedFingerTapsAtItsPlaceOnTheWindow) {
  SDL_Event e{};
  e.type = SDL_FINGERUP;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.5f;
  Apply(e);
  ASSERT_EQ(engine.input().Taps().size(), 1u);
  EXPECT_EQ(engine.input().Taps()[0], Vec2(270.0f, 960.0f));
}

TEST_F(EventPump, TheMouseAndAFingerDriveThePointerAndTheReleaseTapsForThatPress) {
  struct Step {
    Uint32 type;
    float x, y;  // mouse: window points; finger: fractions of the window
    bool down;
    Vec2 position;
    std::size_t taps;
  };
  const Step steps[] = {
      {SDL_MOUSEBUTTONDOWN, 100, 300, true, {200, 600}, 0},
      {SDL_MOUSEMOTION, 110, 310, true, {220, 620}, 0},
      {SDL_MOUSEBUTTONUP, 120, 320, false, {240, 640}, 1},
      {SDL_FINGERDOWN, 0.5f, 0.25f, true, {540, 480}, 1},
      {SDL_FINGERMOTION, 0.5f, 0.5f, true, {540, 960}, 1},
      {SDL_FINGERUP, 0.25f, 0.5f, false, {270, 960}, 2},
  };
  for (const Step& step : steps) {
    SDL_Event e{};
    e.type = step.type;
    if (step.type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(step.x);
      e.motion.y = static_cast<Sint32>(step.y);
    } else if (step.type == SDL_MOUSEBUTTONDOWN || step.type == SDL_MOUSEBUTTONUP) {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(step.x);
      e.button.y = static_cast<Sint32>(step.y);
    } else {
      e.tfinger.x = step.x;
      e.tfinger.y = step.y;
    }
    Apply(e);
    const engine::PointerState& pointer = engine.input().Pointer();
    EXPECT_EQ(pointer.down, step.down) << step.type;
    EXPECT_EQ(pointer.position, step.position) << step.type;
    EXPECT_EQ(engine.input().Taps().size(), step.taps) << step.type;
  }
  EXPECT_EQ(engine.input().Pointer().press, 2u);
  EXPECT_EQ(engine.input().TapPress(0), 1u) << "the mouse's tap ends the first press";
  EXPECT_EQ(engine.input().TapPress(1), 2u);
  EXPECT_EQ(engine.input().Taps()[1], Vec2(270.0f, 960.0f));
}

TEST_F(EventPump, LosingFocusLetsGoOfAHeldPressWithoutATap) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  Apply(down);
  SDL_Event copy{};
  copy.type = SDL_MOUSEMOTION;
  copy.motion.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch moves nothing
  copy.motion.x = 300;
  Apply(copy);
  EXPECT_EQ(engine.input().Pointer().position, Vec2(0.0f));
  Apply(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(engine.input().Pointer().down);
  EXPECT_TRUE(engine.input().Taps().empty());
}

TEST_F(EventPump, KeysPressedReachInputButRepeatsAndUnnamedKeysDoNot) {
  Apply(KeyDown(SDLK_ESCAPE));
  Apply(KeyDown(SDLK_b));
  Apply(KeyDown(SDLK_c, /*repeat=*/1));
  Apply(KeyDown(SDLK_CAPSLOCK));
  EXPECT_TRUE(engine.input().KeyDown(Key::Escape));
  EXPECT_TRUE(engine.input().KeyDown(Key::B));
  EXPECT_FALSE(engine.input().KeyDown(Key::C));
}

TEST(KeyFromSdl, MapsTheKeysTheEngineNames) {
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_a, Key::A},          {SDLK_z, Key::Z},         {SDLK_0, Key::Digit0},
      {SDLK_9, Key::Digit9},     {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Enter},
      {SDLK_KP_ENTER, Key::Enter}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},
      {SDLK_LEFT, Key::Left},    {SDLK_DOWN, Key::Down},   {SDLK_F1, Key::F1},
      {SDLK_F12, Key::F12},      {SDLK_AC_BACK, Key::Escape}, {SDLK_LSHIFT, Key::Unknown},
  };
  for (const auto& [code, key] : cases)
    EXPECT_EQ(KeyFromSdl(code), key) << SDL_GetKeyName(code);
}

TEST_F(EventPump, FocusChangesReachTheGameAndQuitAndResizeAreReported) {
  auto& watcher = engine.CreateObject("watcher").AddComponent<FocusWatcher>();
  EXPECT_FALSE(Apply(Window(SDL_WINDOWEVENT_FOCUS_LOST)).quit);
  Apply(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(watcher.focus, (std::vector<bool>{false, true}));

  EXPECT_TRUE(Apply(Window(SDL_WINDOWEVENT_SIZE_CHANGED)).resized);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const PumpResult result = Apply(quit);
  EXPECT_TRUE(result.quit);
  EXPECT_FALSE(engine.QuitRequested()) << "the runner runs the quit path, once";
}

// Opening a window without a usable display answers why instead of crashing.
TEST(WindowOpen, WithoutAUsableVideoDriverAnswersNoWindowAndTheReason) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  WindowOpening opening = Window::Open({});
  if (previous) setenv("SDL_VIDEODRIVER", saved.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(opening.window, nullptr);
  EXPECT_NE(opening.error.find("no display"), std::string::npos) << opening.error;
}

TEST(WindowOpen, AnEmptySizeIsRefusedBeforeAnyDisplayIsTouched) {
  WindowOptions options;
  options.width = 0;
  WindowOpening opening = Window::Open(options);
  EXPECT_EQ(opening.window, nullptr);
  EXPECT_NE(opening.error.find("0x960"), std::string::npos) << opening.error;
}

TEST_F(EventPump, TheMouseWheelAddsNotchesAtThePointerInPixelsAndATouchsCopyIsIgnored) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.mouseX = 100;
  wheel.wheel.mouseY = 200;
  Apply(wheel);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  wheel.wheel.preciseY = 0.5f;
  Apply(wheel);
  EXPECT_FLOAT_EQ(engine.input().WheelDelta(), 1.0f) << "a flipped wheel counts the other way";
  EXPECT_EQ(engine.input().WheelPosition(), Vec2(200.0f, 400.0f));
  wheel.wheel.which = SDL_TOUCH_MOUSEID;
  Apply(wheel);
  EXPECT_FLOAT_EQ(engine.input().WheelDelta(), 1.0f);
  engine.Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(engine.input().WheelDelta(), 0.0f) << "a frame's notches end with it";
}

}  // namespace
}  // namespace kx::window
