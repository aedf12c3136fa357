/*
 * Builds each built-in shape afresh as a plain list of triangle corners. Corners are repeated
 * rather than shared, because the same point needs a different normal on each face that meets
 * there. The winding of every triangle must agree with its normal, since back-face culling goes by
 * the winding.
 */
#include "platform/gl/mesh_shapes.h"

#include <cmath>
#include <numbers>

namespace kx::render::gl {
namespace {

using engine::Vec3;

// A rectangle given by its corners anticlockwise seen from the side its normal points to.
void AddQuad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  // Split along the diagonal a to c; both triangles keep the winding of the four corners.
  for (const Vec3& p : {a, b, c, a, c, d}) out.push_back({p, normal});
}

std::vector<MeshVertex> Box(Vec3 size) {
  const Vec3 h = size * 0.5f;
  std::vector<MeshVertex> v;
  // Six faces of two triangles, three vertices each.
  v.reserve(36);
  AddQuad(v, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
  AddQuad(v, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
          {-1, 0, 0});
  AddQuad(v, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
  AddQuad(v, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
          {0, -1, 0});
  AddQuad(v, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
  AddQuad(v, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
          {0, 0, -1});
  return v;
}

std::vector<MeshVertex> Quad() {
  std::vector<MeshVertex> v;
  // The quad faces -Z, so its corners run anticlockwise for a viewer on the negative z side.
  AddQuad(v, {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f},
          {0, 0, -1});
  return v;
}

std::vector<MeshVertex> Cylinder() {
  std::vector<MeshVertex> v;
  // Each segment adds 12 vertices: six for the side, three for each cap. With 24 segments that is
  // 288.
  v.reserve(kCylinderSegments * 12);
  const float r = 0.5f;
  for (int i = 0; i < kCylinderSegments; ++i) {
    const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCylinderSegments;
    const float a1 =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kCylinderSegments;
    // Unit directions serve as the side normals; the positions are the same directions scaled to
    // the radius.
    const Vec3 d0{std::cos(a0), 0.0f, std::sin(a0)};
    const Vec3 d1{std::cos(a1), 0.0f, std::sin(a1)};
    const Vec3 b0 = d0 * r + Vec3(0, -0.5f, 0);
    const Vec3 b1 = d1 * r + Vec3(0, -0.5f, 0);
    const Vec3 t0 = d0 * r + Vec3(0, 0.5f, 0);
    const Vec3 t1 = d1 * r + Vec3(0, 0.5f, 0);
    // Side: smooth normals along the round.
    for (const auto& [p, n] : {std::pair{b0, d0}, std::pair{t1, d1}, std::pair{b1, d1},
                               std::pair{b0, d0}, std::pair{t0, d0}, std::pair{t1, d1}})
      v.push_back({p, n});
    // The caps repeat the rim points with straight up or down normals, which keeps the edge sharp
    // in the lighting. Their rim points run in opposite orders so that both wind anticlockwise
    // from outside.
    const Vec3 top{0, 0.5f, 0};
    const Vec3 bottom{0, -0.5f, 0};
    for (const Vec3& p : {top, t1, t0}) v.push_back({p, {0, 1, 0}});
    for (const Vec3& p : {bottom, b0, b1}) v.push_back({p, {0, -1, 0}});
  }
  return v;
}

}  // namespace

std::vector<MeshVertex> ShapeVertices(MeshKind kind) {
  switch (kind) {
    case MeshKind::Quad: return Quad();
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Box:
    case MeshKind::Custom: return Box({1.0f, 1.0f, 1.0f});
  }
  // Reached only by a value outside the enumerators, which gets a box as well.
  return Box({1.0f, 1.0f, 1.0f});
}

}  // namespace kx::render::gl
