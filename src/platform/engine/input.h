// Input events of one frame: keys pressed and taps at screen points.
//
// The runner feeds events before Engine::Step; game code reads them during that frame; the
// engine clears them when the frame ends. Screen points are in pixels of the window, origin at
// the top left (the UI maps them to its reference resolution).
#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/math.h"

namespace kx::engine {

// Keys by their lower-case character for letters and digits; named keys above 256.
enum class Key : int {
  Unknown = 0,
  Space = ' ',
  Digit0 = '0', Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Escape = 256, Enter, Backspace, Tab, Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

class Input {
 public:
  Input() {
    keys_.reserve(16);
    taps_.reserve(16);
  }
  // Whether `key` went down during this frame.
  bool KeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }
  // Taps (a click or a finger lifted) of this frame, in order.
  const std::vector<Vec2>& Taps() const { return taps_; }

  // Feeding, by the runner or a test.
  void PressKey(Key key) { keys_.push_back(key); }
  void TapAt(Vec2 screenPoint) { taps_.push_back(screenPoint); }
  // The screen size in pixels, for mapping taps (set by the runner).
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  Vec2 ScreenSize() const { return screenSize_; }

  void ClearFrameEvents() {
    keys_.clear();
    taps_.clear();
  }

 private:
  std::vector<Key> keys_;
  std::vector<Vec2> taps_;
  Vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace kx::engine
