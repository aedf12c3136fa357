// WorldList: the see-through things of the 3D scene one frame shows, gathered before any GL
// call: sprites, 3D texts, playing (or paused) particle effects and blob shadows, each with
// its world placement.
//
// A particle effect placed on a UI object (under a Canvas, say a dialog's confetti) has no
// place in the 3D world: it is left out here and drawn with its canvas (draw_list.h).
//
// Reading only; pointers are valid until the scene next changes. Plain data with no GL, so
// the walk is tested headless.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace kx::render::gl {

struct SpriteDraw {
  engine::Mat4 model{1.0f};
  const SpriteRenderer* sprite = nullptr;
};

struct TextDraw {
  engine::Mat4 model{1.0f};
  const TextMesh* text = nullptr;
};

struct ParticleDraw {
  engine::Vec3 position{0.0f};  // the emitter, world units
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  const ParticleSystem* system = nullptr;
};

struct ShadowDraw {
  engine::Vec3 position{0.0f};  // the object's world position
  const BlobShadow* shadow = nullptr;
};

struct WorldList {
  std::vector<SpriteDraw> sprites;
  std::vector<TextDraw> texts;
  std::vector<ParticleDraw> particles;
  std::vector<ShadowDraw> shadows;
  // The walk's own lists, kept between frames so gathering does not allocate once warm.
  std::vector<SpriteRenderer*> foundSprites;
  std::vector<TextMesh*> foundTexts;
  std::vector<ParticleSystem*> foundParticles;
  std::vector<BlobShadow*> foundShadows;

  void Clear() {
    sprites.clear();
    texts.clear();
    particles.clear();
    shadows.clear();
  }
};

// Fills `out` (cleared first) with what `engine`'s scene shows.
void GatherWorld(const engine::Engine& engine, WorldList& out);

}  // namespace kx::render::gl
