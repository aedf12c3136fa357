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
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/picture_book.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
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

// A 4x4 picture of opaque red.
inline Picture RedPicture() {
  Picture red;
  red.width = red.height = 4;
  red.rgba.assign(4 * 4 * 4, 255);
  for (std::size_t i = 1; i < red.rgba.size(); i += 4) red.rgba[i] = red.rgba[i + 1] = 0;
  return red;
}

// A canvas with one image of `sprite` over `size` reference units from the screen's corner.
inline void AddImage(engine::Engine& engine, const std::string& sprite, engine::Vec2 size) {
  auto& canvas = engine.CreateObject("canvas").AddComponent<ui::Canvas>();
  engine::GameObject& image = engine.CreateObject("image", &canvas.gameObject());
  image.AddComponent<ui::UIRect>().Place({0, 0}, {0, 0}, size, {0, 0});
  image.AddComponent<ui::UIImage>().sprite = sprite;
}

// A camera at z = -5 and a flat white square turned 20 degrees in the picture plane before
// it: every edge of the square is slanted.
inline void AddSlantedSquare(engine::Engine& engine) {
  engine::GameObject& cameraObject = engine.CreateObject("camera");
  cameraObject.SetTag(Camera::kMainCameraTag);
  cameraObject.transform.localPosition = {0, 0, -5};
  cameraObject.AddComponent<Camera>();
  engine::GameObject& square = engine.CreateObject("square");
  square.transform.localEulerAngles = {0, 0, 20};
  square.transform.localScale = {2.0f, 2.0f, 1.0f};
  auto& mesh = square.AddComponent<MeshRenderer>();
  mesh.mesh = MeshKind::Quad;
  mesh.SetSharedMaterial(MakeMaterial("white", {}, {1, 1, 1, 1}));
}

}  // namespace kx::render::gl
