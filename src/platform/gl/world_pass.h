// WorldPass: the GL renderer's see-through 3D pass and the overlay effects.
//
// Draw runs after the meshes, into the frame's colour and depth: it gathers the scene's
// sprites, 3D texts, particle effects and blob shadows (world_list.h), builds their vertices
// (world_batch.h), uploads them in one buffer update and draws them through the main camera
// in one call per run of quads sharing a picture: depth-tested against the meshes, blended,
// writing no depth. Effects placed on UI objects are left to the UI pass (draw_list.h).
//
// Its glyphs come from an atlas of its own (text_atlas.h), sized to what the camera sees,
// apart from the UI's so the two passes never wait on each other's glyphs.
//
// Lifetime: owned by the GlRenderer; Init, the draws and the destructor need the GL context
// current. Once warm a frame allocates nothing and makes no GL objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gl/gl_api.h"

#include "platform/engine/engine.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/text_atlas.h"
#include "platform/gl/tinted_quads.h"
#include "platform/gl/world_batch.h"
#include "platform/gl/world_list.h"

namespace kx::render::gl {

class WorldPass {
 public:
  WorldPass() = default;
  WorldPass(const WorldPass&) = delete;
  WorldPass& operator=(const WorldPass&) = delete;

  // Builds the shader and buffers; false with `error` filled when they cannot be made. A font
  // that cannot be opened is logged; 3D texts are then not drawn.
  bool Init(const std::string& fontPath, std::string& error);

  // Where the pass finds pictures: `cache` resolves names in `book` (may be null) and records
  // them in `registry`, which gives their sizes.
  struct Pictures {
    GlTextureCache& cache;
    const PictureBook* book;
    const TextureRegistry& registry;
  };

  // Draws the 3D part into the bound framebuffer of `pixels` (nothing without a main camera).
  void Draw(const engine::Engine& engine, engine::Vec2 pixels, const Pictures& pictures);

 private:
  void Submit(const engine::Mat4& viewProjection);

  TintedQuadPass gl_;  // program, buffer, atlas texture
  TextAtlas atlas_;
  WorldList list_;    // reused every frame
  WorldBatch batch_;  // reused every frame
};

}  // namespace kx::render::gl
