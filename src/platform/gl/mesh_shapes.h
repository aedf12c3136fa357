// The built-in mesh shapes as triangle lists: positions and outward normals in the object's
// own units, each shape centred on its origin (see mesh_renderer.h for their sizes).
//
// Plain data, no GL: the GL mesh buffers upload these once. A named (custom) mesh has no
// built-in shape; the renderer draws a box in its place. The note is curled a little along
// its length (kNoteCurl), so its ends rise off the floor like paper.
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

// The note's paper curl: its ends stand this much (object units) above its middle, which
// lies where a flat note's would, so a resting note never sinks into the floor. Kept under
// the note's thickness once scaled, so notes piled on each other do not poke through.
inline constexpr float kNoteCurl = 0.008f;
inline constexpr int kNoteSegments = 8;  // flat pieces along its length

}  // namespace kx::render::gl
