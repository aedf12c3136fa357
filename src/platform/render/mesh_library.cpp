/*
 * Checks mesh data before storing it and finds it again by name or id. Add runs MeshDataProblem
 * first, so stored entries have matching arrays and indices within range. An id is the entry's
 * place in the vector plus one, so entries must never be reordered or erased.
 */
#include "platform/render/mesh_library.h"

#include <algorithm>

namespace kx::render {

std::string MeshDataProblem(const MeshData& data) {
  const std::size_t n = data.positions.size();
  if (data.normals.size() != n || data.uvs.size() != n)
    return "has " + std::to_string(n) + " positions, " + std::to_string(data.normals.size()) +
           " normals and " + std::to_string(data.uvs.size()) + " texture coordinates";
  if (data.indices.empty()) return "has no triangle";
  if (data.indices.size() % 3 != 0)
    return "has " + std::to_string(data.indices.size()) + " indices, not three a triangle";
  const std::uint32_t largest = *std::max_element(data.indices.begin(), data.indices.end());
  // With no positions n is 0, so any index at all is refused here.
  if (largest >= n) return "names position " + std::to_string(largest) + " of " + std::to_string(n);
  return {};
}

MeshId MeshLibrary::Add(std::string name, MeshData data, std::string* error) {
  if (std::string problem = MeshDataProblem(data); !problem.empty()) {
    if (error) *error = "mesh \"" + name + "\" " + problem;
    return {};
  }
  // Counted only after the check, so refused data triggers no new upload.
  ++version_;
  if (const MeshId known = Find(name); known.valid()) {
    meshes_[known.value - 1].data = std::move(data);
    return known;
  }
  meshes_.push_back({std::move(name), std::move(data)});
  return {static_cast<std::uint32_t>(meshes_.size())};
}

MeshId MeshLibrary::Find(std::string_view name) const {
  for (std::size_t i = 0; i < meshes_.size(); ++i)
    if (meshes_[i].name == name) return {static_cast<std::uint32_t>(i + 1)};
  return {};
}

const MeshData* MeshLibrary::Get(MeshId id) const {
  if (!id.valid() || id.value > meshes_.size()) return nullptr;
  // Points into the vector: a later Add may move the entries, so don't keep it.
  return &meshes_[id.value - 1].data;
}

}  // namespace kx::render
