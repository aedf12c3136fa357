/*
 * Keeps picture details in a map by name. Registering a known name overwrites its entry, and Find
 * answers nullptr for an empty name without looking in the map.
 */
#include "platform/render/texture.h"

namespace kx::render {

void TextureRegistry::Register(std::string name, const TextureInfo& info) {
  entries_.insert_or_assign(std::move(name), info);
}

bool TextureRegistry::Remove(std::string_view name) {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return false;
  entries_.erase(found);
  return true;
}

const TextureInfo* TextureRegistry::Find(std::string_view name) const {
  if (name.empty()) return nullptr;
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace kx::render
