// Window: the game's one desktop window with an OpenGL 3.3 core context.
//
// Opening needs a display. Without one (no X server, a video driver SDL cannot start) Open
// answers no window and a message saying why; nothing crashes, so the caller can fall back to
// running headless. The window owns SDL's video subsystem (counted, so audio may share SDL)
// and its GL context, which stays current on the opening thread for the window's life.
//
// Sizes: `size()` is in window points, `drawableSize()` in pixels of the GL drawable; the two
// differ on high-DPI screens. The game's screen points are drawable pixels.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/math.h"

struct SDL_Window;

namespace kx::window {

struct WindowOptions {
  std::string title = "Kestrix";
  int width = 540;   // points
  int height = 960;  // points
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  bool hidden = false;  // tests draw without showing anything
};

class Window;

// The outcome of opening: a window, or an empty pointer and the reason.
struct WindowOpening {
  std::unique_ptr<Window> window;
  std::string error;
};

class Window {
 public:
  static WindowOpening Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  engine::Vec2 size() const;
  engine::Vec2 drawableSize() const;
  // Whether the display paces buffer swaps; when not, the runner sleeps between frames.
  bool vsyncOn() const { return vsync_; }
  // Resizes the window to `width` x `height` points (in a browser: the canvas, whose pixels
  // follow the device's pixel ratio); the next PumpEvents reports the resize.
  void SetSize(int width, int height);
  // Shows the frame just drawn.
  void Present();
  SDL_Window* handle() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
};

}  // namespace kx::window
