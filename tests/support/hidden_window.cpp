/*
 * Ties a window, a renderer and an engine together and steps them frame by frame. Open has to
 * succeed before DrawInto, and DrawInto before PumpEvents or Play, which use the window, renderer
 * and engine it leaves set.
 */
#include "support/hidden_window.h"

#include "platform/gl/window_renderer.h"

namespace kx::test {

bool HiddenWindow::Open(std::string& error, int width, int height) {
  window::WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  options.highDpi = false;
  options.vsync = false;
  window::WindowOpening opening = window::Window::Open(options);
  if (!opening.window) {
    error = opening.error;
    return false;
  }
  window_ = std::move(opening.window);
  return true;
}

bool HiddenWindow::DrawInto(engine::Engine& engine, std::string& error) {
  if (!window_) {
    error = "no window is open";
    return false;
  }
  renderer_ = render::gl::CreateWindowRenderer(engine, window_->drawableSize(), error);
  if (!renderer_) return false;
  engine.input().SetScreenSize(window_->drawableSize());
  engine.AddSystem(*renderer_);
  // Remembered only once the renderer is registered, so Close never removes a system that was not
  // added.
  engine_ = &engine;
  return true;
}

// Works from any stage, and a second call finds nothing left to do.
void HiddenWindow::Close() {
  if (engine_ && renderer_) engine_->RemoveSystem(*renderer_);
  engine_ = nullptr;
  renderer_.reset();
  window_.reset();
}

window::PumpResult HiddenWindow::PumpEvents() {
  const window::PumpResult events = window::PumpEvents(*window_, *engine_);
  if (events.resized) renderer_->SetDrawableSize(window_->drawableSize());
  return events;
}

void HiddenWindow::Play(int frames, float frameSeconds) {
  for (int i = 0; i < frames; ++i) {
    // Events go first, so a click queued before the frame reaches this very step.
    PumpEvents();
    engine_->Step(frameSeconds);
    Present();
  }
}

}  // namespace kx::test
