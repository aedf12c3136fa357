// Input events of one frame: keys pressed and taps at screen points; and the pointer's state.
//
// The runner feeds events before Engine::Step; game code reads them during that frame; the
// engine clears them when the frame ends. Screen points are in pixels of the window, origin at
// the top left (the UI maps them to its reference resolution).
//
// The pointer (the mouse's left button, or a finger) is state, not a frame event: it stays
// down across frames until released. Each PointerDown starts a new press (`Pointer().press`
// counts them); PointerUp ends it and adds the tap at the release point, marked with the
// press it ended, so the UI can tell a tap that began on a button from one dragged onto it.
// TapAt adds a tap of no press (bots, tests, the dev keys), which acts as it always has.
// Each press also keeps how far the pointer has strayed from where it went down (`travel`,
// the largest distance seen, in pixels), so a scrolling list can tell a drag from a tap.
// The mouse wheel adds notches at a screen point (Wheel): positive scrolls up the page.
//
// Typing: while a text field has the keyboard it says so (SetTextInputWanted), and the window
// turns the system's text input on (a phone's soft keyboard opens). Meanwhile what is typed
// arrives as TextEdits, in the order typed: text as the keyboard composed it (UTF-8, so a
// dead key or an input method gives the finished character) and the editing keys (Backspace,
// Enter, Escape). Those keys then do not arrive as KeyDown, and letters do not either, so no
// shortcut fires while the player types a name. One field has the keyboard at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace kx::engine {

// Keys by their lower-case character for letters and digits; named keys above 256.
enum class Key : int {
  Unknown = 0,
  Space = ' ',
  Digit0 = '0',
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Escape = 256,
  Enter,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// One step of typing: a text (key Unknown) or an editing key (text empty).
struct TextEdit {
  Key key = Key::Unknown;
  std::string text;  // UTF-8
};

// The pointer now.
struct PointerState {
  bool down = false;
  Vec2 position{0.0f};      // where it is (or was last seen)
  Vec2 downPosition{0.0f};  // where the current (or last) press began
  unsigned press = 0;       // presses so far; 0: none yet
  float travel = 0.0f;      // pixels: the farthest the current (or last) press strayed
};

class Input {
 public:
  Input() {
    keys_.reserve(16);
    taps_.reserve(16);
    tapPresses_.reserve(16);
    tapTravels_.reserve(16);
  }
  // Whether `key` went down during this frame.
  bool KeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }
  // Taps (a click or a finger lifted) of this frame, in order.
  const std::vector<Vec2>& Taps() const { return taps_; }
  // The press the tap Taps()[i] ended (PointerState::press), or 0 for a tap fed by TapAt.
  unsigned TapPress(std::size_t i) const { return i < tapPresses_.size() ? tapPresses_[i] : 0; }
  // How far the press of tap Taps()[i] strayed (PointerState::travel), 0 for a TapAt tap.
  float TapTravel(std::size_t i) const { return i < tapTravels_.size() ? tapTravels_[i] : 0.0f; }
  const PointerState& Pointer() const { return pointer_; }
  // Wheel notches of this frame (positive: up the page) and where the pointer was.
  float WheelDelta() const { return wheel_; }
  Vec2 WheelPosition() const { return wheelPosition_; }

  // Typing of this frame, in order (empty while no field has the keyboard).
  const std::vector<TextEdit>& TextEdits() const { return edits_; }
  // Whether a text field has the keyboard (state, not a frame event).
  bool TextInputWanted() const { return textWanted_; }
  void SetTextInputWanted(bool wanted) { textWanted_ = wanted; }

  // Feeding, by the runner or a test.
  void PressKey(Key key) { keys_.push_back(key); }
  // Typed text and editing keys, fed while TextInputWanted (dropped otherwise).
  void TypeText(std::string_view utf8) {
    if (textWanted_ && !utf8.empty()) edits_.push_back({Key::Unknown, std::string(utf8)});
  }
  void PressEditKey(Key key) {
    if (textWanted_) edits_.push_back({key, {}});
  }
  void TapAt(Vec2 screenPoint) { AddTap(screenPoint, 0); }
  void PointerDown(Vec2 screenPoint) {
    pointer_.down = true;
    pointer_.position = pointer_.downPosition = screenPoint;
    pointer_.travel = 0.0f;
    ++pointer_.press;
  }
  void PointerMove(Vec2 screenPoint) {
    pointer_.position = screenPoint;
    Stray(screenPoint);
  }
  // Ends the press with a tap at `screenPoint`. A release with no press down (its press was
  // cancelled, or went down before the window saw it) is still a tap, of no press.
  void PointerUp(Vec2 screenPoint) {
    pointer_.position = screenPoint;
    Stray(screenPoint);
    AddTap(screenPoint, pointer_.down ? pointer_.press : 0, pointer_.down ? pointer_.travel : 0.0f);
    pointer_.down = false;
  }
  // Wheel notches at a screen point (the pointer's place); several in a frame add up.
  void Wheel(Vec2 screenPoint, float notches) {
    wheel_ += notches;
    wheelPosition_ = screenPoint;
  }
  // Drops a held press without a tap (the window lost focus mid-press).
  void CancelPointer() { pointer_.down = false; }
  // The screen size in pixels, for mapping taps (set by the runner).
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  Vec2 ScreenSize() const { return screenSize_; }

  void ClearFrameEvents() {
    keys_.clear();
    taps_.clear();
    tapPresses_.clear();
    tapTravels_.clear();
    edits_.clear();
    wheel_ = 0.0f;
  }

 private:
  void AddTap(Vec2 screenPoint, unsigned press, float travel = 0.0f) {
    taps_.push_back(screenPoint);
    tapPresses_.push_back(press);
    tapTravels_.push_back(travel);
  }
  void Stray(Vec2 screenPoint) {
    if (!pointer_.down) return;
    const Vec2 d = screenPoint - pointer_.downPosition;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (distance > pointer_.travel) pointer_.travel = distance;
  }

  std::vector<Key> keys_;
  std::vector<TextEdit> edits_;
  bool textWanted_ = false;
  std::vector<Vec2> taps_;
  std::vector<unsigned> tapPresses_;  // by tap
  std::vector<float> tapTravels_;     // by tap
  float wheel_ = 0.0f;
  Vec2 wheelPosition_{0.0f};
  PointerState pointer_;
  Vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace kx::engine
