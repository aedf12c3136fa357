/*
 * Writes the alpha to the first component found, tried in the order text, sprite, mesh; an object
 * carrying several of them has only that one changed.
 */
#include "platform/render/renderer_alpha.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace kx::render {

void SetRendererAlpha(engine::GameObject& target, float alpha) {
  if (auto* text = target.GetComponent<TextMesh>()) {
    text->color.a = alpha;
  } else if (auto* sprite = target.GetComponent<SpriteRenderer>()) {
    sprite->color.a = alpha;
  } else if (auto* mesh = target.GetComponent<MeshRenderer>()) {
    mesh->material().color.a = alpha;
  }
}

}  // namespace kx::render
