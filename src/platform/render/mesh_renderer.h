// MeshRenderer: draws one mesh on its object, with the object's world transform.
//
// Data only: the renderer (renderer.h) reads it when it draws; nothing here touches a GPU.
// The mesh is one of the built-in shapes, each a unit shape centred on the object (scale the
// transform to size it), or one the game defines in the scene's mesh library (mesh_library.h,
// kept by RenderAssets), drawn by its id; without one the renderer draws a box in its place.
// The material is shared or the renderer's own instance (material.h). A renderer that is not
// `visible`, disabled, or on an inactive object is not drawn.
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"

namespace kx::render {

enum class MeshKind {
  Box,       // 1 x 1 x 1 cube
  Quad,      // 1 x 1 square in the XY plane, facing -Z
  Cylinder,  // diameter 1 (X, Z), height 1 (Y)
  Custom,    // the scene's mesh of id `customMesh`
};

class MeshRenderer : public engine::Component, public MaterialSlot {
 public:
  MeshKind mesh = MeshKind::Box;
  MeshId customMesh;  // with MeshKind::Custom: the mesh's id in the scene's mesh library
  bool visible = true;

  // Whether the renderer draws it this frame.
  bool IsDrawn() const { return visible && isActiveAndEnabled(); }
};

// A mesh that bends with its animation (a banknote). Drawn as a MeshRenderer; a type of its
// own so the game can look up "the note mesh" on an object that carries other meshes too.
class SkinnedMeshRenderer : public MeshRenderer {};

}  // namespace kx::render
