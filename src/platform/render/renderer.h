// Renderer: the engine system that draws the scene at the end of every frame.
//
// The window runner adds the GL renderer (platform/gl/window_renderer.h); tests and the headless
// runner add the NullRenderer, which draws nothing, so no display or GL is ever needed.
// Drawing only reads the scene (mesh renderers, sprites, 3D texts, particle systems, the UI):
// nothing is updated while drawing.
//
// Usage: `NullRenderer renderer; engine.AddSystem(renderer);` — the renderer must outlive its
// registration (RemoveSystem before destroying it, or destroy the engine first).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace kx::render {

// A frame read back from the renderer: RGBA, 8 bits a channel, rows from the top.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class Renderer : public engine::EngineSystem {
 public:
  // The size of what is drawn into, in pixels (the window's drawable area).
  virtual engine::Vec2 drawableSize() const = 0;
  virtual void SetDrawableSize(engine::Vec2 pixels) = 0;
  // The pictures this renderer has loaded, by name.
  virtual TextureRegistry& textures() = 0;
  virtual const TextureRegistry& textures() const = 0;
  // Frames drawn so far.
  virtual std::uint64_t framesDrawn() const = 0;
  // Copies the last drawn frame into `out`; false (and `out` untouched) when there is none to
  // read, as with the null renderer.
  virtual bool ReadFrame(FrameImage& out) const = 0;
  // Whether it draws anything at all.
  virtual bool drawsPixels() const = 0;
};

// Draws nothing; keeps only the bookkeeping (frame count, size, texture names) so code that
// talks to a renderer behaves the same headless.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(engine::Vec2 drawableSize = {1080.0f, 1920.0f}) : size_(drawableSize) {}

  void Draw() override { ++frames_; }

  engine::Vec2 drawableSize() const override { return size_; }
  void SetDrawableSize(engine::Vec2 pixels) override { size_ = pixels; }
  TextureRegistry& textures() override { return textures_; }
  const TextureRegistry& textures() const override { return textures_; }
  std::uint64_t framesDrawn() const override { return frames_; }
  bool ReadFrame(FrameImage&) const override { return false; }
  bool drawsPixels() const override { return false; }

 private:
  engine::Vec2 size_;
  TextureRegistry textures_;
  std::uint64_t frames_ = 0;
};

}  // namespace kx::render
