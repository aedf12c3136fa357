/*
 * Implements copy-on-demand materials and the table of named ones. A slot holds one reference and
 * a flag telling whether it is a private copy; the library hands out the shared references that
 * slots start from.
 */
#include "platform/render/material.h"

#include <cassert>
#include <string>

#include "platform/log/log.h"

namespace kx::render {

MaterialRef MakeMaterial(std::string name, Texture mainTexture, Color color) {
  return std::make_shared<Material>(Material{std::move(name), std::move(mainTexture), color});
}

// --- MaterialSlot ------------------------------------------------------------------------

void MaterialSlot::SetSharedMaterial(MaterialRef shared) {
  material_ = std::move(shared);
  owned_ = false;
}

Material& MaterialSlot::material() {
  // The flag decides, not the reference count, so a material held by this slot alone is still
  // copied on the first call. With nothing assigned, a default Material is made.
  if (!owned_) {
    // The instance starts as a copy so the renderer keeps its look until it is changed.
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    owned_ = true;
  }
  return *material_;
}

// --- MaterialLibrary ---------------------------------------------------------------------

const MaterialRef& MaterialLibrary::Add(MaterialRef material) {
  assert(material && "a library holds materials, not empty references");
  // The name is copied out first because the pointer is moved away in the next call. Replacing an
  // entry does not reach slots that already hold the old material.
  std::string name = material->name;
  auto [place, inserted] = materials_.insert_or_assign(std::move(name), std::move(material));
  (void)inserted;
  return place->second;
}

const MaterialRef& MaterialLibrary::Define(std::string name, Texture mainTexture, Color color) {
  return Add(MakeMaterial(std::move(name), std::move(mainTexture), color));
}

MaterialRef MaterialLibrary::Find(std::string_view name) const {
  const auto found = materials_.find(name);
  return found == materials_.end() ? nullptr : found->second;
}

const MaterialRef& MaterialLibrary::Get(std::string_view name) {
  // Searches the map directly, since Find answers a copy and a reference to that would dangle.
  if (const auto found = materials_.find(name); found != materials_.end()) return found->second;
  log::Error("Material not found: " + std::string(name));
  return Define(std::string(name));
}

}  // namespace kx::render
