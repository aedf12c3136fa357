/*
 * Turns a frame's mesh draws into one packed instance array and the runs that index ranges of it.
 * Opaque draws take two passes: the first finds or opens a run for each draw and counts it, and
 * once the counts have fixed where every run starts, the second writes the instances into place.
 * See-through draws are appended behind them in a single pass, so that part must come last. The
 * vectors are cleared or refilled on each Build and keep their memory between frames.
 */
#include "platform/gl/mesh_instances.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

namespace kx::render::gl {
namespace {

MeshInstance InstanceOf(const MeshDraw& draw) {
  MeshInstance instance{};
  std::copy_n(glm::value_ptr(draw.model), 16, instance.model);
  // The inverse transpose keeps normals perpendicular to a surface stretched unevenly: a scale of
  // 2 along x scales the normal's x by 0.5.
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(draw.model)));
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) instance.normal[column * 4 + row] = normals[column][row];
  instance.color[0] = draw.color.r;
  instance.color[1] = draw.color.g;
  instance.color[2] = draw.color.b;
  instance.color[3] = std::clamp(draw.color.a, 0.0f, 1.0f);
  return instance;
}

bool SameMesh(const MeshInstanceRun& run, const MeshDraw& draw) {
  return run.mesh == draw.mesh && run.custom == draw.custom;
}

}  // namespace

void MeshInstances::Build(const std::vector<MeshDraw>& draws, const TextureOf& textureOf) {
  instances_.clear();
  runs_.clear();
  pending_.clear();
  // Opaque groups first: a run per (mesh, picture), in the order their first draw came. There
  // are few kinds a frame, so a linear search over the runs so far is the cheapest lookup.
  for (const MeshDraw& draw : draws) {
    if (draw.color.a < 1.0f) continue;
    const std::uint32_t texture = textureOf(draw);
    const bool cull = draw.closed && glm::determinant(glm::mat3(draw.model)) > 0.0f;
    std::size_t run = 0;
    while (run < runs_.size() && (!SameMesh(runs_[run], draw) || runs_[run].texture != texture ||
                                  runs_[run].cullBackFaces != cull))
      ++run;
    if (run == runs_.size())
      runs_.push_back(MeshInstanceRun{draw.mesh, draw.custom, texture, false, cull, 0, 0});
    ++runs_[run].count;
    pending_.push_back({&draw, run});
  }
  // Each run starts where the one before ends: counts 3, 1, 2 give starts 0, 3, 4 and six
  // instances.
  std::size_t next = 0;
  for (MeshInstanceRun& run : runs_) {
    run.first = next;
    next += run.count;
  }
  instances_.resize(next);
  runFill_.assign(runs_.size(), 0);
  for (const Pending& p : pending_) {
    const MeshInstanceRun& run = runs_[p.run];
    instances_[run.first + runFill_[p.run]++] = InstanceOf(*p.draw);
  }
  // Then the see-through ones, in order; neighbours alike share a run.
  for (const MeshDraw& draw : draws) {
    if (!(draw.color.a < 1.0f) || !(draw.color.a > 0.0f)) continue;
    const std::uint32_t texture = textureOf(draw);
    // The blended test keeps a see-through draw out of the last opaque run. Draws A A B A become
    // runs of 2, 1 and 1.
    const bool extends = !runs_.empty() && runs_.back().blended && SameMesh(runs_.back(), draw) &&
                         runs_.back().texture == texture;
    if (!extends)
      runs_.push_back(
          MeshInstanceRun{draw.mesh, draw.custom, texture, true, false, instances_.size(), 0});
    ++runs_.back().count;
    instances_.push_back(InstanceOf(draw));
  }
}

}  // namespace kx::render::gl
