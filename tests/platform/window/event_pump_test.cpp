// Window events turned into the engine's taps, keys, focus and quit (no display needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/event_pump.h"
#include "platform/window/window.h"
#include "platform/window/window_event.h"

namespace kx::window {
namespace {

using engine::Key;
using engine::Vec2;

// Keeps each focus call in order, so a test sees how many came as well as their values.
class FocusWatcher : public engine::Component {
 public:
  std::vector<bool> focus;

 protected:
  void OnFocus(bool hasFocus) override { focus.push_back(hasFocus); }
};

// Feeds single events to ApplyWindowEvent with a real engine behind it. The engine keeps its state
// from one Apply to the next, and taps pile up until a test steps a frame.
class EventPump : public ::testing::Test {
 protected:
  PumpResult Apply(const WindowEvent& event) {
    // A fresh result for each event, so what comes back was set by this event alone.
    PumpResult result;
    ApplyWindowEvent(event, size, engine, result);
    return result;
  }
  static WindowEvent MouseUp(int x, int y, MouseButton button = MouseButton::Left,
                             bool touchCopy = false) {
    WindowEvent e;
    e.type = WindowEvent::Type::MouseUp;
    e.button = button;
    e.touchCopy = touchCopy;
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    return e;
  }
  static WindowEvent Window(WindowEvent::Type what) {
    WindowEvent e;
    e.type = what;
    return e;
  }
  static WindowEvent KeyDown(const char* keyName, bool repeat = false) {
    WindowEvent e;
    e.type = WindowEvent::Type::KeyDown;
    e.key = KeyCodeNamed(keyName);
    e.repeat = repeat;
    return e;
  }

  engine::Engine engine;
  // A high-DPI window: 540 × 960 points drawn in 1080 × 1920 pixels.
  SurfaceSize size{{540.0f, 960.0f}, {1080.0f, 1920.0f}};
};

TEST_F(EventPump, ALeftClickTapsAtThePointInDrawablePixels) {
  // No press comes first; the release alone makes the tap. The window has two pixels to a point
  // (1080 / 540), so (100, 300) becomes (200, 600).
  Apply(MouseUp(100, 300));
  ASSERT_EQ(engine.input().Taps().size(), 1u);
  EXPECT_EQ(engine.input().Taps()[0], Vec2(200.0f, 600.0f));
}

TEST_F(EventPump, OtherButtonsAndTheMouseCopyOfATouchDoNotTap) {
  Apply(MouseUp(10, 10, MouseButton::Right));
  Apply(MouseUp(10, 10, MouseButton::Middle));
  // SDL can report one touch both as a finger and as a mouse event. If the copy counted too, a
  // single touch would tap twice.
  Apply(MouseUp(10, 10, MouseButton::Left, /*touchCopy=*/true));
  EXPECT_TRUE(engine.input().Taps().empty());
}

TEST_F(EventPump, ALiftedFingerTapsAtItsPlaceOnTheWindow) {
  WindowEvent e;
  e.type = WindowEvent::Type::FingerUp;
  // Finger places are fractions of the window, not points, so they scale by the drawable size:
  // 0.25 * 1080 = 270 and 0.5 * 1920 = 960.
  e.x = 0.25f;
  e.y = 0.5f;
  Apply(e);
  ASSERT_EQ(engine.input().Taps().size(), 1u);
  EXPECT_EQ(engine.input().Taps()[0], Vec2(270.0f, 960.0f));
}

TEST_F(EventPump, TheMouseAndAFingerDriveThePointerAndTheReleaseTapsForThatPress) {
  using Type = WindowEvent::Type;
  struct Step {
    Type type;
    float x, y;  // mouse: window points; finger: fractions of the window
    bool down;
    Vec2 position;
    std::size_t taps;
  };
  // The rows run in order on one engine and build on each other. `taps` is a running total, since
  // no frame is stepped between them, and `position` is in drawable pixels: a mouse point is
  // doubled, a finger fraction is multiplied by 1080 and 1920.
  const Step steps[] = {
      {Type::MouseDown, 100, 300, true, {200, 600}, 0},
      {Type::MouseMove, 110, 310, true, {220, 620}, 0},
      {Type::MouseUp, 120, 320, false, {240, 640}, 1},
      {Type::FingerDown, 0.5f, 0.25f, true, {540, 480}, 1},
      {Type::FingerMove, 0.5f, 0.5f, true, {540, 960}, 1},
      {Type::FingerUp, 0.25f, 0.5f, false, {270, 960}, 2},
  };
  for (const Step& step : steps) {
    WindowEvent e;
    e.type = step.type;
    e.x = step.x;
    e.y = step.y;
    Apply(e);
    // The type goes into the failure messages as a number, to tell which row went wrong.
    const int type = static_cast<int>(step.type);
    const engine::PointerState& pointer = engine.input().Pointer();
    EXPECT_EQ(pointer.down, step.down) << type;
    EXPECT_EQ(pointer.position, step.position) << type;
    EXPECT_EQ(engine.input().Taps().size(), step.taps) << type;
  }
  // Presses are counted from 1 and the count stays after the release. Each tap carries the number
  // of the press it ended, so a tap can be matched with its own press even when several arrive in
  // one frame.
  EXPECT_EQ(engine.input().Pointer().press, 2u);
  EXPECT_EQ(engine.input().TapPress(0), 1u) << "the mouse's tap ends the first press";
  EXPECT_EQ(engine.input().TapPress(1), 2u);
  // The finger went down at (540, 480) and came up at (270, 960); the tap lands where it was
  // lifted.
  EXPECT_EQ(engine.input().Taps()[1], Vec2(270.0f, 960.0f));
}

TEST_F(EventPump, LosingFocusLetsGoOfAHeldPressWithoutATap) {
  WindowEvent down;
  down.type = WindowEvent::Type::MouseDown;
  down.button = MouseButton::Left;
  Apply(down);
  WindowEvent copy;
  copy.type = WindowEvent::Type::MouseMove;
  copy.touchCopy = true;  // SDL's mouse copy of a touch moves nothing
  // Had the copy counted, x 300 would have taken the pointer to pixel 600.
  copy.x = 300;
  Apply(copy);
  EXPECT_EQ(engine.input().Pointer().position, Vec2(0.0f));
  // Once focus is gone the release may never reach this window, so the press is let go here or it
  // would stay held. It is no tap, because the player did not lift on anything.
  Apply(Window(WindowEvent::Type::FocusLost));
  EXPECT_FALSE(engine.input().Pointer().down);
  EXPECT_TRUE(engine.input().Taps().empty());
}

TEST_F(EventPump, KeysPressedReachInputButRepeatsAndUnnamedKeysDoNot) {
  Apply(KeyDown("Escape"));
  Apply(KeyDown("B"));
  // C comes only as a repeat, with no first press before it, so nothing else could have set it.
  Apply(KeyDown("C", /*repeat=*/true));
  Apply(KeyDown("CapsLock"));
  EXPECT_TRUE(engine.input().KeyDown(Key::Escape));
  EXPECT_TRUE(engine.input().KeyDown(Key::B));
  EXPECT_FALSE(engine.input().KeyDown(Key::C));
}

TEST(KeyFromSdl, MapsTheKeysTheEngineNames) {
  // By SDL's own key names, so the codes are SDL's and not copies of them.
  const std::pair<const char*, Key> cases[] = {
      {"A", Key::A},
      {"Z", Key::Z},
      {"0", Key::Digit0},
      {"9", Key::Digit9},
      {"Space", Key::Space},
      {"Return", Key::Enter},
      {"Keypad Enter", Key::Enter},
      {"Backspace", Key::Backspace},
      {"Tab", Key::Tab},
      {"Left", Key::Left},
      {"Down", Key::Down},
      {"F1", Key::F1},
      {"F12", Key::F12},
      {"AC Back", Key::Escape},
      {"Left Shift", Key::Unknown},
  };
  for (const auto& [name, key] : cases) {
    // A code of 0 would mean the name was not recognised, and the Left Shift row could then pass
    // without testing its key.
    ASSERT_NE(KeyCodeNamed(name), 0) << name;
    EXPECT_EQ(KeyFromSdl(KeyCodeNamed(name)), key) << name;
  }
}

TEST_F(EventPump, FocusChangesReachTheGameAndQuitAndResizeAreReported) {
  auto& watcher = engine.CreateObject("watcher").AddComponent<FocusWatcher>();
  EXPECT_FALSE(Apply(Window(WindowEvent::Type::FocusLost)).quit);
  Apply(Window(WindowEvent::Type::FocusGained));
  // No frame was stepped, so the component hears of focus during Apply itself.
  EXPECT_EQ(watcher.focus, (std::vector<bool>{false, true}));

  EXPECT_TRUE(Apply(Window(WindowEvent::Type::SizeChanged)).resized);
  const PumpResult result = Apply(Window(WindowEvent::Type::Quit));
  EXPECT_TRUE(result.quit);
  EXPECT_FALSE(engine.QuitRequested()) << "the runner runs the quit path, once";
}

// Opening a window without a usable display answers why instead of crashing.
TEST(WindowOpen, WithoutAUsableVideoDriverAnswersNoWindowAndTheReason) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  // Copied before setenv, which may invalidate what getenv returned. After that `previous` only
  // tells whether the variable was set, so one that was missing is removed again and not left
  // empty.
  const std::string saved = previous ? previous : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  WindowOpening opening = Window::Open({});
  if (previous)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(opening.window, nullptr);
  EXPECT_NE(opening.error.find("no display"), std::string::npos) << opening.error;
}

TEST(WindowOpen, AnEmptySizeIsRefusedBeforeAnyDisplayIsTouched) {
  WindowOptions options;
  // Only the width is changed; the 960 in the expected message is the default height.
  options.width = 0;
  WindowOpening opening = Window::Open(options);
  EXPECT_EQ(opening.window, nullptr);
  EXPECT_NE(opening.error.find("0x960"), std::string::npos) << opening.error;
}

TEST_F(EventPump, TheMouseWheelAddsNotchesAtThePointerInPixelsAndATouchsCopyIsIgnored) {
  WindowEvent wheel;
  wheel.type = WindowEvent::Type::MouseWheel;
  wheel.wheelNotches = 1.5f;
  wheel.x = 100;
  wheel.y = 200;
  Apply(wheel);
  // The sign turns for a flipped wheel, and notches within a frame add up: 1.5 - 0.5 = 1.0.
  wheel.wheelFlipped = true;
  wheel.wheelNotches = 0.5f;
  Apply(wheel);
  EXPECT_FLOAT_EQ(engine.input().WheelDelta(), 1.0f) << "a flipped wheel counts the other way";
  EXPECT_EQ(engine.input().WheelPosition(), Vec2(200.0f, 400.0f));
  // The event is still flipped with 0.5 notches, so a counted copy would bring the sum down to
  // 0.5.
  wheel.touchCopy = true;
  Apply(wheel);
  EXPECT_FLOAT_EQ(engine.input().WheelDelta(), 1.0f);
  engine.Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(engine.input().WheelDelta(), 0.0f) << "a frame's notches end with it";
}

}  // namespace
}  // namespace kx::window
