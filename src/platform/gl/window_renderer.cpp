/*
 * Both factories forward to GlRenderer::Create and differ only in the options they pass: defaults
 * for one, intoWindow set for the other.
 */
#include "platform/gl/window_renderer.h"

#include "platform/gl/gl_api.h"

#include "platform/gl/gl_renderer.h"

namespace kx::render::gl {

std::unique_ptr<Renderer> CreateWindowRenderer(engine::Engine& engine, engine::Vec2 drawableSize,
                                               std::string& error) {
  return GlRenderer::Create(engine, drawableSize, {}, error);
}

std::unique_ptr<Renderer> CreateDirectWindowRenderer(engine::Engine& engine,
                                                     engine::Vec2 drawableSize,
                                                     std::string& error) {
  GlRendererOptions options;
  options.intoWindow = true;
  return GlRenderer::Create(engine, drawableSize, options, error);
}

// The call blocks the CPU until the GL is done, so using it every frame costs speed.
void FinishDrawing() { glFinish(); }

}  // namespace kx::render::gl
