// A frame's mesh draws into instanced runs: opaque ones grouped by mesh and picture in the
// order each group first came, see-through ones kept in order (only neighbours alike share a
// run), clear ones left out; each instance carries its draw's matrix, normals and colour.
#include "platform/gl/mesh_instances.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::render::gl {
namespace {

MeshDraw Draw(MeshKind mesh, float alpha, float x = 0.0f, float red = 1.0f) {
  MeshDraw draw;
  draw.mesh = mesh;
  draw.closed = mesh != MeshKind::Quad;
  draw.model = glm::translate(engine::Mat4(1.0f), engine::Vec3(x, 0.0f, 0.0f));
  draw.color = {red, 0.5f, 0.25f, alpha};
  return draw;
}

// A draw of the game's mesh `id`, closed or open as its library says.
MeshDraw Custom(std::uint32_t id, bool closed) {
  MeshDraw draw = Draw(MeshKind::Custom, 1.0f);
  draw.custom = MeshId{id};
  draw.closed = closed;
  return draw;
}

struct Expected {
  MeshKind mesh;
  std::uint32_t texture;
  bool blended;
  std::size_t first, count;
  bool operator==(const Expected&) const = default;
};

std::vector<Expected> RunsOf(const MeshInstances& built) {
  std::vector<Expected> runs;
  for (const MeshInstanceRun& r : built.runs())
    runs.push_back({r.mesh, r.texture, r.blended, r.first, r.count});
  return runs;
}

TEST(MeshInstances, GroupsOpaqueDrawsByMeshAndPictureAndKeepsSeeThroughOnesInOrder) {
  // The picture of each draw is told by its x position: 1 for x >= 10, else none.
  const auto textureOf = [](const MeshDraw& d) -> std::uint32_t {
    return d.model[3][0] >= 10.0f ? 1u : 0u;
  };
  const std::vector<MeshDraw> draws = {
      Draw(MeshKind::Cylinder, 1.0f, 10), Draw(MeshKind::Box, 1.0f, 1),
      Draw(MeshKind::Cylinder, 0.5f, 11), Draw(MeshKind::Cylinder, 1.0f, 12),
      Draw(MeshKind::Cylinder, 1.0f, 2),  Draw(MeshKind::Cylinder, 0.5f, 13),
      Draw(MeshKind::Box, 0.5f, 3),       Draw(MeshKind::Cylinder, 0.0f, 14),
      Draw(MeshKind::Cylinder, 0.5f, 15), Draw(MeshKind::Box, 1.0f, 4),
  };
  MeshInstances built;
  built.Build(draws, textureOf);
  EXPECT_EQ(RunsOf(built),
            (std::vector<Expected>{
                {MeshKind::Cylinder, 1, false, 0, 2},  // x 10, 12
                {MeshKind::Box, 0, false, 2, 2},       // x 1, 4
                {MeshKind::Cylinder, 0, false, 4, 1},  // x 2
                {MeshKind::Cylinder, 1, true, 5, 2},   // x 11, 13
                {MeshKind::Box, 0, true, 7, 1},        // x 3
                {MeshKind::Cylinder, 1, true, 8, 1},   // x 15 (the clear one left out)
            }));
  std::vector<float> xs;
  for (const MeshInstance& instance : built.instances()) xs.push_back(instance.model[12]);
  EXPECT_EQ(xs, (std::vector<float>{10, 12, 1, 4, 2, 11, 13, 3, 15}));

  // Building again starts afresh.
  built.Build({Draw(MeshKind::Quad, 1.0f)}, textureOf);
  EXPECT_EQ(RunsOf(built), (std::vector<Expected>{{MeshKind::Quad, 0, false, 0, 1}}));
}

TEST(MeshInstances, OpaqueClosedShapesCullBackFacesUnlessMirroredOrSeeThrough) {
  MeshDraw mirrored = Draw(MeshKind::Box, 1.0f, 5.0f);
  mirrored.model = glm::scale(mirrored.model, engine::Vec3(-1.0f, 1.0f, 1.0f));
  MeshInstances built;
  // The game's meshes: each id a run of its own, culled as its library says it is closed.
  built.Build({Draw(MeshKind::Box, 1.0f), mirrored, Draw(MeshKind::Quad, 1.0f), Custom(1, true),
               Custom(2, false), Custom(1, true), Draw(MeshKind::Box, 0.5f),
               Draw(MeshKind::Box, 1.0f, 6.0f)},
              [](const MeshDraw&) { return 0u; });
  struct Run {
    MeshKind mesh;
    std::uint32_t custom;
    bool cull;
    std::size_t count;
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> runs;
  for (const MeshInstanceRun& run : built.runs())
    runs.push_back({run.mesh, run.custom.value, run.cullBackFaces, run.count});
  EXPECT_EQ(runs, (std::vector<Run>{{MeshKind::Box, 0, true, 2},
                                    {MeshKind::Box, 0, false, 1},
                                    {MeshKind::Quad, 0, false, 1},
                                    {MeshKind::Custom, 1, true, 2},
                                    {MeshKind::Custom, 2, false, 1},
                                    {MeshKind::Box, 0, false, 1}}));
}

TEST(MeshInstances, AnInstanceCarriesItsNormalsAndItsColourWithAlphaClamped) {
  MeshDraw draw = Draw(MeshKind::Box, 1.0f, 0.0f, 2.0f);  // a colour brighter than white stays
  draw.model = glm::scale(engine::Mat4(1.0f), engine::Vec3(2.0f, 4.0f, 1.0f));
  MeshInstances built;
  built.Build({draw}, [](const MeshDraw&) { return 0u; });
  ASSERT_EQ(built.instances().size(), 1u);
  const MeshInstance& instance = built.instances()[0];
  // The inverse transpose of a scale is the inverse scale; columns padded to four floats.
  EXPECT_FLOAT_EQ(instance.normal[0], 0.5f);
  EXPECT_FLOAT_EQ(instance.normal[5], 0.25f);
  EXPECT_FLOAT_EQ(instance.normal[10], 1.0f);
  EXPECT_FLOAT_EQ(instance.normal[3], 0.0f);
  EXPECT_FLOAT_EQ(instance.color[0], 2.0f);
  EXPECT_FLOAT_EQ(instance.color[3], 1.0f);
  draw.color.a = 1.5f;
  built.Build({draw}, [](const MeshDraw&) { return 0u; });
  EXPECT_FLOAT_EQ(built.instances()[0].color[3], 1.0f);
}

}  // namespace
}  // namespace kx::render::gl
