#include "scene/note_mesh.h"

#include <glm/glm.hpp>

#include "platform/log/log.h"
#include "platform/render/render_assets.h"

namespace kx::scene {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr std::string_view kNoteMeshName = "note";
constexpr float kHalfThick = 0.005f, kHalfDeep = 0.25f;

struct Corner {
  Vec3 position;
  Vec3 normal;
};

// Where the picture falls on a point of the sheet: laid flat from above, 1 wide and 0.5 deep;
// on the underside turned over about the note's depth axis.
Vec2 PictureAt(Vec3 p, Vec3 normal) {
  const float across = normal.y < -0.5f ? -p.x : p.x;
  return {0.5f + across * 1.0f, 0.5f - p.z * 2.0f};
}

// A flat piece given by its corners anticlockwise seen from outside: two triangles.
void AddPiece(render::MeshData& mesh, const Corner (&corners)[4]) {
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  for (const Corner& c : corners) {
    mesh.positions.push_back(c.position);
    mesh.normals.push_back(c.normal);
    mesh.uvs.push_back(PictureAt(c.position, c.normal));
  }
  for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
}

void AddPiece(render::MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  AddPiece(mesh, {{a, normal}, {b, normal}, {c, normal}, {d, normal}});
}

}  // namespace

render::MeshData NoteMeshData() {
  auto lift = [](float x) { return kNoteCurl * 4.0f * x * x; };  // 0 mid, curl at the ends
  auto slope = [](float x) { return kNoteCurl * 8.0f * x; };     // d lift / dx
  auto upNormal = [&](float x) { return glm::normalize(Vec3(-slope(x), 1.0f, 0.0f)); };
  render::MeshData mesh;
  const std::size_t corners = static_cast<std::size_t>(kNoteSegments) * 16 + 8;
  mesh.positions.reserve(corners);
  mesh.normals.reserve(corners);
  mesh.uvs.reserve(corners);
  mesh.indices.reserve(corners / 4 * 6);
  // Along the length: the top, the underside and the two long edges of each flat piece.
  for (int i = 0; i < kNoteSegments; ++i) {
    const float x0 = -0.5f + static_cast<float>(i) / kNoteSegments;
    const float x1 = -0.5f + static_cast<float>(i + 1) / kNoteSegments;
    const float y0 = lift(x0), y1 = lift(x1);
    const Vec3 n0 = upNormal(x0), n1 = upNormal(x1);
    const float top0 = y0 + kHalfThick, top1 = y1 + kHalfThick;
    const float bot0 = y0 - kHalfThick, bot1 = y1 - kHalfThick;
    AddPiece(mesh, {{{x0, top0, -kHalfDeep}, n0},
                    {{x0, top0, kHalfDeep}, n0},
                    {{x1, top1, kHalfDeep}, n1},
                    {{x1, top1, -kHalfDeep}, n1}});
    AddPiece(mesh, {{{x0, bot0, kHalfDeep}, -n0},
                    {{x0, bot0, -kHalfDeep}, -n0},
                    {{x1, bot1, -kHalfDeep}, -n1},
                    {{x1, bot1, kHalfDeep}, -n1}});
    AddPiece(mesh, {x1, bot1, kHalfDeep}, {x1, top1, kHalfDeep}, {x0, top0, kHalfDeep},
             {x0, bot0, kHalfDeep}, {0, 0, 1});
    AddPiece(mesh, {x0, bot0, -kHalfDeep}, {x0, top0, -kHalfDeep}, {x1, top1, -kHalfDeep},
             {x1, bot1, -kHalfDeep}, {0, 0, -1});
  }
  // The two short ends, leaning out with the bend.
  const float end = lift(0.5f);
  const Vec3 out = glm::normalize(Vec3(1.0f, slope(0.5f), 0.0f));
  const Vec3 back = glm::normalize(Vec3(-1.0f, slope(0.5f), 0.0f));
  AddPiece(mesh, {0.5f, end - kHalfThick, -kHalfDeep}, {0.5f, end + kHalfThick, -kHalfDeep},
           {0.5f, end + kHalfThick, kHalfDeep}, {0.5f, end - kHalfThick, kHalfDeep}, out);
  AddPiece(mesh, {-0.5f, end - kHalfThick, kHalfDeep}, {-0.5f, end + kHalfThick, kHalfDeep},
           {-0.5f, end + kHalfThick, -kHalfDeep}, {-0.5f, end - kHalfThick, -kHalfDeep}, back);
  return mesh;
}

void UseNoteMesh(engine::Engine& engine, render::MeshRenderer& renderer) {
  render::RenderAssets* assets = render::RenderAssets::Find(engine);
  if (!assets) return;
  render::MeshId id = assets->meshes.Find(kNoteMeshName);
  if (!id.valid()) {
    std::string error;
    id = assets->meshes.Add(std::string(kNoteMeshName), NoteMeshData(), &error);
    if (!id.valid()) log::Error(error);
  }
  renderer.mesh = render::MeshKind::Custom;
  renderer.customMesh = id;
}

}  // namespace kx::scene
