/*
 * Rebuilds the list of things to draw in the world for one frame, pairing each placement with a
 * raw pointer to its component, so the list holds good only while those components live.
 * GatherWorld empties the list, then searches kind by kind, using arrays inside the list as
 * scratch. Particle systems under a UI canvas go to a separate overlay list, placed in screen
 * pixels.
 */
#include "platform/render/gl/world_list.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace kx::render::gl {
namespace {

void GatherParticles(const engine::Engine& engine, engine::Vec2 pixels, WorldList& out) {
  engine.FindObjectsOfType(out.foundParticles);
  for (const ParticleSystem* system : out.foundParticles) {
    // A paused system stays in the list so its particles remain on screen; one neither playing nor
    // paused is dropped.
    if (!system->enabled() || !(system->isPlaying() || system->isPaused())) continue;
    const engine::GameObject& object = system->gameObject();
    if (const auto* canvas = object.GetComponentInParent<ui::Canvas>()) {
      // Position and size both come from this one fit, so an effect keeps its place and proportion
      // within the canvas when the window size changes.
      const ScreenFit fit = canvas->FitTo(pixels);
      const engine::Vec2 at = fit.ReferenceToScreen(ui::WorldRectOf(object).center());
      // Screen y runs down: the effect's up is the screen's up, so no turn is kept.
      out.overlayParticles.push_back(
          {{at.x, at.y, 0.0f}, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f),
           kReferenceUnitsPerWorldUnit * fit.scale, system});
      continue;
    }
    out.particles.push_back(
        {object.transform.position(), object.transform.rotation(), 1.0f, system});
  }
}

}  // namespace

void GatherWorld(const engine::Engine& engine, engine::Vec2 pixels, WorldList& out) {
  out.Clear();
  engine.FindObjectsOfType(out.foundSprites);
  for (const SpriteRenderer* sprite : out.foundSprites)
    if (sprite->IsDrawn()) out.sprites.push_back({sprite->transform().localToWorld(), sprite});
  engine.FindObjectsOfType(out.foundTexts);
  for (const TextMesh* text : out.foundTexts)
    if (text->IsDrawn() && !text->text.empty() && text->color.a > 0.0f)
      out.texts.push_back({text->transform().localToWorld(), text});
  GatherParticles(engine, pixels, out);
  engine.FindObjectsOfType(out.foundShadows);
  for (const BlobShadow* shadow : out.foundShadows)
    if (shadow->IsDrawn()) out.shadows.push_back({shadow->transform().position(), shadow});
}

}  // namespace kx::render::gl
