// The built-in shapes: whole triangles, outward faces and the sizes the mesh kinds promise.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "platform/gl/mesh_shapes.h"

namespace kx::render::gl {
namespace {

using engine::Vec3;

TEST(MeshShapes, EveryKindIsWholeOutwardTrianglesOfItsSize) {
  struct Case {
    MeshKind kind;
    Vec3 low, high;  // the bounds
  };
  const Case cases[] = {
      {MeshKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
      // The underside of its middle where a flat note's would be; the ends curl up.
      {MeshKind::Note, {-0.5f, -0.005f, -0.25f}, {0.5f, 0.005f + kNoteCurl, 0.25f}},
      {MeshKind::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Custom, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},  // the stand-in box
  };
  for (const Case& c : cases) {
    const std::vector<MeshVertex> v = ShapeVertices(c.kind);
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 3, 0u);
    Vec3 low(1e9f), high(-1e9f);
    for (std::size_t i = 0; i < v.size(); i += 3) {
      const Vec3 faceNormal =
          glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
      ASSERT_GT(glm::length(faceNormal), 0.0f) << "degenerate triangle " << i / 3;
      for (int k = 0; k < 3; ++k) {
        // Anticlockwise from outside: the winding agrees with the vertex normals.
        EXPECT_GT(glm::dot(faceNormal, v[i + k].normal), 0.0f)
            << "kind " << static_cast<int>(c.kind) << " triangle " << i / 3;
        EXPECT_NEAR(glm::length(v[i + k].normal), 1.0f, 1e-5f);
        low = glm::min(low, v[i + k].position);
        high = glm::max(high, v[i + k].position);
      }
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(low[axis], c.low[axis], 1e-5f)
          << "kind " << static_cast<int>(c.kind) << " axis " << axis;
      EXPECT_NEAR(high[axis], c.high[axis], 1e-5f)
          << "kind " << static_cast<int>(c.kind) << " axis " << axis;
    }
  }
}

TEST(MeshShapes, TheNoteStaysAsThickAsAFlatNoteAlongItsCurl) {
  // A curl that thinned or thickened the sheet would show as a crease or a lump.
  const std::vector<MeshVertex> v = ShapeVertices(MeshKind::Note);
  for (const MeshVertex& top : v) {
    if (top.normal.y < 0.5f) continue;
    bool paired = false;
    for (const MeshVertex& bottom : v)
      if (bottom.normal.y < -0.5f && std::abs(bottom.position.x - top.position.x) < 1e-6f &&
          std::abs(bottom.position.z - top.position.z) < 1e-6f) {
        EXPECT_NEAR(top.position.y - bottom.position.y, 0.01f, 1e-6f);
        paired = true;
      }
    EXPECT_TRUE(paired);
  }
}

TEST(MeshShapes, TheQuadFacesMinusZ) {
  for (const MeshVertex& v : ShapeVertices(MeshKind::Quad)) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace kx::render::gl
