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
      {MeshKind::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Custom, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},  // the stand-in box
  };
  for (const Case& c : cases) {
    const std::vector<MeshVertex> v = ShapeVertices(c.kind);
    // The loop below reads v[i + 2], so a count that is not a multiple of three must stop the test
    // here, and an empty list would leave the bounds at their starting values.
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 3, 0u);
    // The bounds start inside out, low at 1e9 and high at -1e9, so the first vertex replaces both.
    Vec3 low(1e9f), high(-1e9f);
    for (std::size_t i = 0; i < v.size(); i += 3) {
      // The cross product of two edges points to the side the winding makes the front and is twice
      // the triangle's area long, so zero length means its corners coincide or lie on one line.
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

TEST(MeshShapes, TheQuadFacesMinusZ) {
  // Together with the winding check above, this makes the quad's triangles anticlockwise when seen
  // from the -z side.
  for (const MeshVertex& v : ShapeVertices(MeshKind::Quad)) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace kx::render::gl
