// BlobShadow: a soft dark disc on the ground under its object (a flying note), so the player
// reads how high a thing is over the floor.
//
// Data only, like MeshRenderer: the renderer draws the disc straight below the object's world
// position, on the horizontal plane at `groundHeight`, before the see-through things of the
// scene. The disc is `radius` wide and `opacity` dark while the object rests on the ground,
// and shrinks and fades as it rises, gone at `fadeHeight` above the ground. Nothing is drawn
// for an object below the ground.
#pragma once

#include "platform/engine/engine.h"

namespace kx::render {

class BlobShadow : public engine::Component {
 public:
  float radius = 0.3f;        // world units, at rest on the ground
  float opacity = 0.4f;       // 0..1, at rest on the ground
  float groundHeight = 0.0f;  // world y of the plane it falls on
  float fadeHeight = 2.5f;    // world units above the ground where it is gone
  bool visible = true;

  bool IsDrawn() const { return visible && isActiveAndEnabled(); }
};

// The disc drawn for an object at some height over the ground.
struct BlobShadowShape {
  float radius = 0.0f;   // world units
  float opacity = 0.0f;  // 0: nothing to draw
};

// The disc for an object whose origin is `height` world units above the shadow's ground
// (negative: below it).
BlobShadowShape BlobShadowAt(const BlobShadow& shadow, float height);

}  // namespace kx::render
