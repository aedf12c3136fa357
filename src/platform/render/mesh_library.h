// MeshLibrary: the meshes a game defines for itself, beside the renderer's built-in shapes.
//
// A mesh is plain data (positions, normals, texture coordinates and triangles by index),
// registered once by name; a MeshRenderer then draws it by its id (MeshKind::Custom with
// `customMesh`). The scene's library lives in RenderAssets (render_assets.h); the GL renderer
// uploads each mesh the first frame it finds it there, and again when it is replaced. No GL
// here, so meshes are built and checked headless.
//
// Ids are small numbers from 1 in the order names are first added; 0 is no mesh. A mesh is
// never removed, so an id stays good for its library's life; an id the library never gave
// (another library's, or made up) finds nothing, and the renderer draws a box in its place.
//
// Not thread-safe: add meshes on the thread that runs the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace kx::render {

struct MeshData {
  std::vector<engine::Vec3> positions;  // object units
  std::vector<engine::Vec3> normals;    // one per position, unit length, pointing outward
  // One per position: where the material's picture is sampled, (0, 0) its top-left corner and
  // (1, 1) its bottom-right.
  std::vector<engine::Vec2> uvs;
  std::vector<std::uint32_t> indices;  // three per triangle, anticlockwise seen from outside
  // A closed shape shows no face from behind, so its back faces may be left undrawn.
  bool closed = true;
};

struct MeshId {
  std::uint32_t value = 0;  // 0: none
  bool valid() const { return value != 0; }
  friend bool operator==(MeshId, MeshId) = default;
};

// Why `data` cannot be drawn ("" when it can): arrays of different lengths, no triangle, a
// count of indices that is not a multiple of three, or an index past the last position.
std::string MeshDataProblem(const MeshData& data);

class MeshLibrary {
 public:
  // Registers `data` as `name` and answers its id; the same name again replaces the data and
  // keeps the id. Data that cannot be drawn is refused: the id is invalid and `error` (when
  // given) says why; what the name had before is kept.
  MeshId Add(std::string name, MeshData data, std::string* error = nullptr);
  // The id of `name`, invalid when it has none.
  MeshId Find(std::string_view name) const;
  // The data of `id`, or nullptr for an id this library did not give.
  const MeshData* Get(MeshId id) const;
  std::size_t size() const { return meshes_.size(); }
  // Goes up with every mesh added or replaced, so the renderer knows to upload again.
  std::uint64_t version() const { return version_; }

 private:
  struct Entry {
    std::string name;
    MeshData data;
  };
  std::vector<Entry> meshes_;  // meshes_[id - 1]
  std::uint64_t version_ = 0;
};

}  // namespace kx::render
