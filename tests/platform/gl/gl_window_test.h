// The display tests' common ground: a hidden window of a given size (not high-DPI, no vsync)
// with the GL renderer registered on `engine`, clearing to black. Skipped without an X display
// (run under xvfb-run). The renderer goes before the window, whose GL context it needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/gl/gl_renderer.h"
#include "platform/window/window.h"

namespace kx::render::gl {

class GlWindowTest : public ::testing::Test {
 protected:
  GlWindowTest(int width, int height) : width_(width), height_(height) {}
  // `rendererOptions` as given (the clear colour stays black).
  GlWindowTest(int width, int height, GlRendererOptions rendererOptions)
      : width_(width), height_(height), rendererOptions_(rendererOptions) {}

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    window::WindowOptions options;
    options.width = width_;
    options.height = height_;
    options.hidden = true;
    options.highDpi = false;
    options.vsync = false;
    window::WindowOpening opening = window::Window::Open(options);
    ASSERT_TRUE(opening.window) << opening.error;
    window = std::move(opening.window);
    engine.input().SetScreenSize(window->drawableSize());
    std::string error;
    GlRendererOptions rendererOptions = rendererOptions_;
    rendererOptions.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    renderer = GlRenderer::Create(engine, window->drawableSize(), rendererOptions, error);
    ASSERT_TRUE(renderer) << error;
    engine.AddSystem(*renderer);
  }
  void TearDown() override {
    if (renderer) engine.RemoveSystem(*renderer);
    renderer.reset();  // before its GL context goes
    window.reset();
  }
  // Whether SetUp left the window and renderer ready (not skipped, nothing failed).
  bool Ready() const { return renderer != nullptr; }

  engine::Engine engine;
  std::unique_ptr<window::Window> window;
  std::unique_ptr<GlRenderer> renderer;

 private:
  int width_;
  int height_;
  GlRendererOptions rendererOptions_;
};

}  // namespace kx::render::gl
