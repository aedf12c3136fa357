// RenderAssets: the scene's named materials, kept on one scene object.
//
// The authored data names materials ("slot_open", the floor tiles per wallet level); the
// scene defines them in `materials` when it builds, and game code resolves a name with
//   auto* assets = engine.FindObjectOfType<kx::render::RenderAssets>();
//   renderer.SetSharedMaterial(assets->materials.Get(name));
// The scene keeps the object across scene loads so the materials live as long as the game.
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/material.h"

namespace kx::render {

class RenderAssets : public engine::Component {
 public:
  MaterialLibrary materials;

  // The first RenderAssets of the scene (inactive objects included), or nullptr.
  static RenderAssets* Find(const engine::Engine& engine) {
    return engine.FindObjectOfType<RenderAssets>(/*includeInactive=*/true);
  }
};

}  // namespace kx::render
