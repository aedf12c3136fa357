// RenderAssets: the scene's named materials and the meshes the game defines, kept on one
// scene object.
//
// The authored data names materials ("slot_open", the floor tiles per wallet level); the
// scene defines them in `materials` when it builds, and game code resolves a name with
//   auto* assets = engine.FindObjectOfType<kx::render::RenderAssets>();
//   renderer.SetSharedMaterial(assets->materials.Get(name));
// Meshes beyond the built-in shapes (a banknote's bent sheet) are registered in `meshes` and
// drawn by id (mesh_renderer.h); the renderer uploads them from here.
// The scene keeps the object across scene loads so both live as long as the game.
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"

namespace kx::render {

class RenderAssets : public engine::Component {
 public:
  MaterialLibrary materials;
  MeshLibrary meshes;

  // The first RenderAssets of the scene (inactive objects included), or nullptr.
  static RenderAssets* Find(const engine::Engine& engine) {
    return engine.FindObjectOfType<RenderAssets>(/*includeInactive=*/true);
  }
};

}  // namespace kx::render
