// MeshInstances: a frame's mesh draws sorted into instanced runs, one draw call each.
//
// Opaque draws (alpha 1) are grouped by mesh and picture, whatever lies between them: the
// depth test decides what shows, so their order does not matter. Opaque closed shapes (box,
// cylinder, a closed mesh of the game's) not mirrored by their transform are drawn with their
// back faces culled:
// those faces lie behind the front ones, and a software rasteriser pays for every triangle
// it bins; mirrored ones (a negative scale turns their winding) get a run of their own. The groups
// keep the order in which their first draw came, and a group's instances the order of its draws.
// See-through draws (alpha between 0 and 1) are blended in the order they came, so only neighbours
// with the same mesh and picture share a run; fully transparent ones are left out.
//
// Each instance carries what the mesh shader reads per draw: the model matrix, the normal
// matrix (inverse transpose, columns padded to four floats) and the colour (alpha clamped
// to 0..1). Plain data with no GL: the renderer uploads the instances in one buffer update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/gl/draw_list.h"

namespace kx::render::gl {

struct MeshInstance {
  float model[16];
  float normal[12];  // three columns of (x, y, z, 0)
  float color[4];
};

struct MeshInstanceRun {
  MeshKind mesh = MeshKind::Box;
  MeshId custom;              // with MeshKind::Custom
  std::uint32_t texture = 0;  // 0: untextured
  bool blended = false;
  bool cullBackFaces = false;
  std::size_t first = 0;  // into the instances
  std::size_t count = 0;
};

class MeshInstances {
 public:
  // The picture of a draw's material (0: none); called once per draw.
  using TextureOf = std::function<std::uint32_t(const MeshDraw&)>;

  void Build(const std::vector<MeshDraw>& draws, const TextureOf& textureOf);

  const std::vector<MeshInstance>& instances() const { return instances_; }
  // Opaque runs first, then the blended ones in drawing order.
  const std::vector<MeshInstanceRun>& runs() const { return runs_; }

 private:
  struct Pending {
    const MeshDraw* draw;
    std::size_t run;
  };
  std::vector<MeshInstance> instances_;
  std::vector<MeshInstanceRun> runs_;
  std::vector<Pending> pending_;      // scratch, kept between frames
  std::vector<std::size_t> runFill_;  // scratch: instances placed per run so far
};

}  // namespace kx::render::gl
