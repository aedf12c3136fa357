// MeshRenderer: draws one mesh on its object, with the object's world transform.
//
// Data only: the renderer (renderer.h) reads it when it draws; nothing here touches a GPU.
// The mesh is one of the built-in shapes, each a unit shape centred on the object (scale the
// transform to size it), or a named mesh the renderer loads. The material is shared or the
// renderer's own instance (material.h). A renderer that is not `visible`, disabled, or on an
// inactive object is not drawn.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/material.h"

namespace kx::render {

enum class MeshKind {
  Box,       // 1 x 1 x 1 cube
  Quad,      // 1 x 1 square in the XY plane, facing -Z
  Note,      // a banknote: a thin sheet, 1 wide (X), 0.01 thick (Y), 0.5 deep (Z), its
             // ends curled up a little (the paper's bend, drawn only; colliders stay boxes)
  Cylinder,  // diameter 1 (X, Z), height 1 (Y)
  Custom,    // the mesh named by `customMesh`
};

class MeshRenderer : public engine::Component, public MaterialSlot {
 public:
  MeshKind mesh = MeshKind::Box;
  std::string customMesh;  // with MeshKind::Custom: the mesh's authored name
  bool visible = true;

  // Whether the renderer draws it this frame.
  bool IsDrawn() const { return visible && isActiveAndEnabled(); }
};

// A mesh that bends with its animation (a banknote). Drawn as a MeshRenderer; a type of its
// own so the game can look up "the note mesh" on an object that carries other meshes too.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  SkinnedMeshRenderer() { mesh = MeshKind::Note; }
};

}  // namespace kx::render
