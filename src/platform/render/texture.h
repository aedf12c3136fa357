// Textures: pictures named by the authored data ("note_usd_1", "tile_3").
//
// The game only ever names a texture; the renderer loads the pictures and records what it
// loaded in a TextureRegistry, which it owns. A name the registry does not know still draws:
// the renderer shows its placeholder, so a missing picture is visible, not a crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kx::render {

// A texture by name. Empty: no picture (the material's colour alone).
struct Texture {
  std::string name;

  bool empty() const { return name.empty(); }
  bool operator==(const Texture&) const = default;
};

// What the renderer knows of a loaded picture.
struct TextureInfo {
  int width = 0;                // pixels
  int height = 0;               // pixels
  std::uint32_t backendId = 0;  // the drawing back end's own handle; 0 = none
};

class TextureRegistry {
 public:
  // Records (or replaces) what is known of `name`.
  void Register(std::string name, const TextureInfo& info);
  // Forgets `name`; answers whether it was known.
  bool Remove(std::string_view name);
  void Clear() { entries_.clear(); }

  // What is known of the texture, or nullptr for a name never registered (and for the empty
  // texture). The pointer is valid until the registry changes.
  const TextureInfo* Find(std::string_view name) const;
  const TextureInfo* Find(const Texture& texture) const { return Find(texture.name); }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TextureInfo, NameHash, std::equal_to<>> entries_;
};

}  // namespace kx::render
