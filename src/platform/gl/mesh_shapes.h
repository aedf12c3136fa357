// The built-in mesh shapes as triangle lists: positions and outward normals in the object's
// own units, each shape centred on its origin (see mesh_renderer.h for their sizes).
//
// Plain data, no GL: the GL mesh buffers upload these once. A mesh the game defines (custom)
// has no built-in shape: its own data comes from the scene's mesh library, and a box stands in
// where that has none.
#pragma once

#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_renderer.h"

namespace kx::render::gl {

struct MeshVertex {
  engine::Vec3 position{0.0f};
  engine::Vec3 normal{0.0f, 1.0f, 0.0f};
};

// Three vertices a triangle, wound anticlockwise seen from outside the shape.
std::vector<MeshVertex> ShapeVertices(MeshKind kind);

// Sides of the cylinder's round.
inline constexpr int kCylinderSegments = 24;

}  // namespace kx::render::gl
