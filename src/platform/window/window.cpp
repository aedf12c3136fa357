#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace kx::window {
namespace {

std::string SdlError(const char* what) {
  std::string message = what;
  const char* detail = SDL_GetError();
  if (detail && *detail) message += std::string(": ") + detail;
  return message;
}

}  // namespace

WindowOpening Window::Open(const WindowOptions& options) {
  WindowOpening opening;
  if (options.width <= 0 || options.height <= 0) {
    opening.error = "cannot open a window of " + std::to_string(options.width) + "x" +
                    std::to_string(options.height) + " points";
    return opening;
  }
  // Mesa's software rasteriser starts one thread per core by default; a phone-sized frame
  // keeps four busy and the rest only spin on its barriers (measured on 15 cores: the same
  // frames for about a quarter less CPU). A player's own setting wins; other drivers ignore it.
  setenv("LP_NUM_THREADS", "4", /*overwrite=*/0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    opening.error = SdlError("no display to open a window on (SDL video failed to start)");
    return opening;
  }
  // From here the destructor undoes whatever was made, so each failure just returns.
  std::unique_ptr<Window> window(new Window());

#ifdef __EMSCRIPTEN__
  // WebGL 2, the browser's OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!window->window_) {
    opening.error = SdlError("cannot create the window");
    return opening;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    opening.error = SdlError("cannot create an OpenGL 3.3 core context");
    return opening;
  }
  // Adaptive sync first (tears rather than stutters on a late frame), then plain vsync.
  window->vsync_ =
      options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!window->vsync_) SDL_GL_SetSwapInterval(0);
  opening.window = std::move(window);
  return opening;
}

Window::~Window() {
  // The context goes before the window it was made for. Either may be null after an early return
  // from Open.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

engine::Vec2 Window::size() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 Window::drawableSize() const {
  int w = 0;
  int h = 0;
  // On a display scaled by 2 with highDpi on, a 540 x 960 window answers 1080 x 1920.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::SetSize(int width, int height) {
  if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace kx::window
