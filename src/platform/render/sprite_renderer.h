// SpriteRenderer: a flat picture standing in the 3D scene (a mark on a note, an icon above
// the floor), drawn as a quad of `size` world units facing the camera's side of its object.
//
// Data only, like MeshRenderer. The picture is the material's main texture when a material
// is set, else `sprite`; `color` tints it on top of the material's colour.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace kx::render {

class SpriteRenderer : public engine::Component, public MaterialSlot {
 public:
  Texture sprite;
  Color color;
  engine::Vec2 size{1.0f};  // world units
  bool flipX = false;
  bool flipY = false;
  bool visible = true;
  int sortingOrder = 0;  // of two overlapping sprites, the higher lies on top

  bool IsDrawn() const { return visible && isActiveAndEnabled(); }
};

}  // namespace kx::render
