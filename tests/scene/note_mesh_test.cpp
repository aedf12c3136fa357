// The banknote's mesh: whole outward triangles of a sheet 1 x 0.01 x 0.5 whose ends curl up,
// as thick along its bend as a flat note, with the note's picture laid over it from above and
// turned over on its underside; every note of the scene shares the one registered mesh.
#include "scene/note_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "platform/render/render_assets.h"

namespace kx::scene {
namespace {

using engine::Vec2;
using engine::Vec3;

TEST(NoteMesh, IsWholeOutwardTrianglesOfANoteWhoseEndsCurlUp) {
  const render::MeshData mesh = NoteMeshData();
  ASSERT_EQ(render::MeshDataProblem(mesh), "");
  EXPECT_TRUE(mesh.closed);
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const Vec3 face =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
    for (const std::uint32_t v : {a, b, c}) {
      // Anticlockwise from outside: the winding agrees with the vertex normals.
      EXPECT_GT(glm::dot(face, mesh.normals[v]), 0.0f) << "triangle " << i / 3;
      EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-5f);
    }
  }
  Vec3 low(1e9f), high(-1e9f);
  for (const Vec3& p : mesh.positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // The underside of its middle where a flat note's would be; the ends curl up.
  const Vec3 wantLow{-0.5f, -0.005f, -0.25f}, wantHigh{0.5f, 0.005f + kNoteCurl, 0.25f};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], wantLow[axis], 1e-6f) << "axis " << axis;
    EXPECT_NEAR(high[axis], wantHigh[axis], 1e-6f) << "axis " << axis;
  }
}

TEST(NoteMesh, StaysAsThickAsAFlatNoteAlongItsCurl) {
  // A curl that thinned or thickened the sheet would show as a crease or a lump.
  const render::MeshData mesh = NoteMeshData();
  for (std::size_t t = 0; t < mesh.positions.size(); ++t) {
    if (mesh.normals[t].y < 0.5f) continue;
    bool paired = false;
    for (std::size_t u = 0; u < mesh.positions.size(); ++u)
      if (mesh.normals[u].y < -0.5f &&
          std::abs(mesh.positions[u].x - mesh.positions[t].x) < 1e-6f &&
          std::abs(mesh.positions[u].z - mesh.positions[t].z) < 1e-6f) {
        EXPECT_NEAR(mesh.positions[t].y - mesh.positions[u].y, 0.01f, 1e-6f);
        paired = true;
      }
    EXPECT_TRUE(paired);
  }
}

TEST(NoteMesh, ThePictureLiesOverItFromAboveAndTurnedOverUnderneath) {
  const render::MeshData mesh = NoteMeshData();
  // Corners of the top and of the underside: where the picture's corners fall.
  struct Case {
    float x, z;
    bool top;
    Vec2 uv;
  };
  const Case cases[] = {
      {-0.5f, 0.25f, true, {0, 0}},   // top: the picture's top-left at the far left
      {0.5f, 0.25f, true, {1, 0}},    // top-right at the far right
      {-0.5f, -0.25f, true, {0, 1}},  // its bottom edge along the near side
      {-0.5f, 0.25f, false, {1, 0}},  // underneath: left and right change places
      {0.5f, -0.25f, false, {0, 1}},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
      const Vec3& p = mesh.positions[v];
      if (std::abs(p.x - c.x) > 1e-6f || std::abs(p.z - c.z) > 1e-6f) continue;
      if ((mesh.normals[v].y > 0.5f) != c.top || std::abs(mesh.normals[v].y) < 0.5f) continue;
      EXPECT_EQ(mesh.uvs[v], c.uv) << c.x << ", " << c.z << (c.top ? " top" : " underneath");
      found = true;
    }
    EXPECT_TRUE(found) << c.x << ", " << c.z;
  }
}

TEST(NoteMesh, EveryNoteDrawsTheOneMeshRegisteredInTheScene) {
  engine::Engine engine;
  render::MeshRenderer& alone =
      engine.CreateObject("no assets yet").AddComponent<render::MeshRenderer>();
  UseNoteMesh(engine, alone);
  EXPECT_EQ(alone.mesh, render::MeshKind::Box) << "without RenderAssets it stays as it was";

  auto& assets = engine.CreateObject("RenderAssets").AddComponent<render::RenderAssets>();
  auto& first = engine.CreateObject("a").AddComponent<render::SkinnedMeshRenderer>();
  auto& second = engine.CreateObject("b").AddComponent<render::MeshRenderer>();
  UseNoteMesh(engine, first);
  UseNoteMesh(engine, second);
  EXPECT_EQ(first.mesh, render::MeshKind::Custom);
  EXPECT_EQ(first.customMesh, second.customMesh);
  EXPECT_EQ(assets.meshes.size(), 1u);
  ASSERT_NE(assets.meshes.Get(first.customMesh), nullptr);
  EXPECT_EQ(assets.meshes.Get(first.customMesh)->indices.size(), NoteMeshData().indices.size());
}

}  // namespace
}  // namespace kx::scene
