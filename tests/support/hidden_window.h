// A hidden window with the game's renderer drawing an engine's scene into it, for the tests
// that look at real frames or click into a real window. Open the window first, then draw an
// engine into it once its scene exists; Close() (or the destructor) takes the renderer off the
// engine and ends it before the window, whose GL context it needs. The engine must outlive the
// renderer's time on it: a fixture whose engine goes first calls Close() before.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/window/event_pump.h"
#include "platform/window/window.h"

namespace kx::test {

class HiddenWindow {
 public:
  // A quarter of the reference portrait: small enough to draw fast, large enough to read.
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;

  HiddenWindow() = default;
  ~HiddenWindow() { Close(); }
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  // False with `error` (no display, no GL) when the window cannot be opened.
  bool Open(std::string& error, int width = kWidth, int height = kHeight);
  // The renderer drawing `engine` into the window, and the engine's screen set to its size.
  bool DrawInto(engine::Engine& engine, std::string& error);
  void Close();

  // One frame as the window runner steps it: events, the step, the picture shown. The resize
  // an event brings reaches the renderer.
  window::PumpResult PumpEvents();
  void Present() { window_->Present(); }
  // `frames` frames of the engine drawn into the window, each `frameSeconds` of game time.
  void Play(int frames, float frameSeconds);
  // The last frame drawn.
  render::FrameImage Frame() const {
    render::FrameImage frame;
    EXPECT_TRUE(renderer_->ReadFrame(frame));
    return frame;
  }
  // The scene drawn again as it stands, without stepping it.
  render::FrameImage Redraw() {
    renderer_->Draw();
    return Frame();
  }

  bool ready() const { return renderer_ != nullptr; }
  window::Window& window() { return *window_; }
  render::Renderer& renderer() { return *renderer_; }

 private:
  std::unique_ptr<window::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  engine::Engine* engine_ = nullptr;
};

}  // namespace kx::test
