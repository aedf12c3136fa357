// The opacity of what an object draws, for fades that do not know how the object is drawn
// (an animator's alpha tracks take it as their setter).
#pragma once

#include "platform/engine/engine.h"

namespace kx::render {

// Sets the alpha of the target's TextMesh, else its SpriteRenderer, else its MeshRenderer
// colour; an object with none of them is left alone. A mesh fades through its own material
// instance, so fading one object fades no other that shares the material.
void SetRendererAlpha(engine::GameObject& target, float alpha);

}  // namespace kx::render
