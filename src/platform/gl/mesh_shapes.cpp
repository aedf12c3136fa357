#include "platform/gl/mesh_shapes.h"

#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

namespace kx::render::gl {
namespace {

using engine::Vec3;

// A rectangle given by its corners anticlockwise seen from the side its normal points to.
void AddQuad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  for (const Vec3& p : {a, b, c, a, c, d}) out.push_back({p, normal});
}

std::vector<MeshVertex> Box(Vec3 size) {
  const Vec3 h = size * 0.5f;
  std::vector<MeshVertex> v;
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
  AddQuad(v, {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f},
          {0, 0, -1});
  return v;
}

void AddTriangles(std::vector<MeshVertex>& out, const MeshVertex (&corners)[4]) {
  for (const int i : {0, 1, 2, 0, 2, 3}) out.push_back(corners[i]);
}

// The banknote: 1 x 0.01 x 0.5, curled along its length like paper, its middle resting on
// the plane of a flat note's underside and its two ends raised by kNoteCurl.
std::vector<MeshVertex> Note() {
  constexpr float kHalfThick = 0.005f, kHalfDeep = 0.25f;
  auto lift = [](float x) { return kNoteCurl * 4.0f * x * x; };  // 0 mid, curl at the ends
  auto slope = [](float x) { return kNoteCurl * 8.0f * x; };     // d lift / dx
  auto upNormal = [&](float x) { return glm::normalize(Vec3(-slope(x), 1.0f, 0.0f)); };
  std::vector<MeshVertex> v;
  v.reserve(static_cast<std::size_t>(kNoteSegments) * 24 + 12);
  for (int i = 0; i < kNoteSegments; ++i) {
    const float x0 = -0.5f + static_cast<float>(i) / kNoteSegments;
    const float x1 = -0.5f + static_cast<float>(i + 1) / kNoteSegments;
    const float y0 = lift(x0), y1 = lift(x1);
    const Vec3 n0 = upNormal(x0), n1 = upNormal(x1);
    const float top0 = y0 + kHalfThick, top1 = y1 + kHalfThick;
    const float bot0 = y0 - kHalfThick, bot1 = y1 - kHalfThick;
    AddTriangles(v, {{{x0, top0, -kHalfDeep}, n0},
                     {{x0, top0, kHalfDeep}, n0},
                     {{x1, top1, kHalfDeep}, n1},
                     {{x1, top1, -kHalfDeep}, n1}});
    AddTriangles(v, {{{x0, bot0, kHalfDeep}, -n0},
                     {{x0, bot0, -kHalfDeep}, -n0},
                     {{x1, bot1, -kHalfDeep}, -n1},
                     {{x1, bot1, kHalfDeep}, -n1}});
    AddQuad(v, {x1, bot1, kHalfDeep}, {x1, top1, kHalfDeep}, {x0, top0, kHalfDeep},
            {x0, bot0, kHalfDeep}, {0, 0, 1});
    AddQuad(v, {x0, bot0, -kHalfDeep}, {x0, top0, -kHalfDeep}, {x1, top1, -kHalfDeep},
            {x1, bot1, -kHalfDeep}, {0, 0, -1});
  }
  const float end = lift(0.5f);
  const Vec3 out = glm::normalize(Vec3(1.0f, slope(0.5f), 0.0f));
  const Vec3 back = glm::normalize(Vec3(-1.0f, slope(0.5f), 0.0f));
  AddTriangles(v, {{{0.5f, end - kHalfThick, -kHalfDeep}, out},
                   {{0.5f, end + kHalfThick, -kHalfDeep}, out},
                   {{0.5f, end + kHalfThick, kHalfDeep}, out},
                   {{0.5f, end - kHalfThick, kHalfDeep}, out}});
  AddTriangles(v, {{{-0.5f, end - kHalfThick, kHalfDeep}, back},
                   {{-0.5f, end + kHalfThick, kHalfDeep}, back},
                   {{-0.5f, end + kHalfThick, -kHalfDeep}, back},
                   {{-0.5f, end - kHalfThick, -kHalfDeep}, back}});
  return v;
}

std::vector<MeshVertex> Cylinder() {
  std::vector<MeshVertex> v;
  v.reserve(kCylinderSegments * 12);
  const float r = 0.5f;
  for (int i = 0; i < kCylinderSegments; ++i) {
    const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCylinderSegments;
    const float a1 =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kCylinderSegments;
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
    case MeshKind::Note: return Note();
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Box:
    case MeshKind::Custom: return Box({1.0f, 1.0f, 1.0f});
  }
  return Box({1.0f, 1.0f, 1.0f});
}

}  // namespace kx::render::gl
