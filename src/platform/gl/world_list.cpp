/*
 * Walks the scene once per component type and keeps a world placement and a pointer for each thing
 * that shows. Components that would draw nothing are dropped here, so the batch can use the
 * pointers without checking them.
 */
#include "platform/gl/world_list.h"

#include "platform/ui/canvas.h"

namespace kx::render::gl {
namespace {

void GatherParticles(const engine::Engine& engine, WorldList& out) {
  engine.FindObjectsOfType(out.foundParticles);
  for (const ParticleSystem* system : out.foundParticles) {
    // A paused effect still shows its frozen particles; one neither playing nor paused is left
    // out.
    if (!system->enabled() || !(system->isPlaying() || system->isPaused())) continue;
    const engine::GameObject& object = system->gameObject();
    if (object.GetComponentInParent<ui::Canvas>()) continue;  // drawn with its canvas
    out.particles.push_back({object.transform.position(), object.transform.rotation(), system});
  }
}

}  // namespace

void GatherWorld(const engine::Engine& engine, WorldList& out) {
  // Empties the draw lists but keeps their capacity; the found lists are left to the searches
  // below.
  out.Clear();
  engine.FindObjectsOfType(out.foundSprites);
  for (const SpriteRenderer* sprite : out.foundSprites)
    if (sprite->IsDrawn()) out.sprites.push_back({sprite->transform().localToWorld(), sprite});
  // Empty or fully transparent texts are dropped before any layout work is spent on them.
  engine.FindObjectsOfType(out.foundTexts);
  for (const TextMesh* text : out.foundTexts)
    if (text->IsDrawn() && !text->text.empty() && text->color.a > 0.0f)
      out.texts.push_back({text->transform().localToWorld(), text});
  GatherParticles(engine, out);
  engine.FindObjectsOfType(out.foundShadows);
  for (const BlobShadow* shadow : out.foundShadows)
    if (shadow->IsDrawn()) out.shadows.push_back({shadow->transform().position(), shadow});
}

}  // namespace kx::render::gl
