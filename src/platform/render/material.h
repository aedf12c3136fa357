// Materials: how a surface looks, a main texture tinted by a colour.
//
// Sharing, as in an editor. A material is shared by reference (MaterialRef): assigning one
// material to several renderers and then changing its colour or texture changes all of them
// (the floor tiles, every closed slot tray). A renderer that needs a look of its own asks its
// MaterialSlot for `material()`: the first call copies the shared material into an instance
// owned by that renderer alone, and later calls answer the same instance, so changing it
// touches no one else. Assigning a material again (SetSharedMaterial) drops the instance.
//
// MaterialLibrary maps the authored material names ("slot_open", "tile_2") to the shared
// materials the scene defines; see render_assets.h for where the scene keeps it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace kx::render {

struct Material {
  std::string name;     // authored name; informational
  Texture mainTexture;  // empty: the colour alone
  Color color;          // tint multiplied into the texture; alpha is the surface's opacity
};

using MaterialRef = std::shared_ptr<Material>;

MaterialRef MakeMaterial(std::string name, Texture mainTexture = {}, Color color = Color::White());

// The material of one renderer (mesh, sprite, particles): shared, or its own instance.
class MaterialSlot {
 public:
  MaterialSlot() = default;
  explicit MaterialSlot(MaterialRef shared) : material_(std::move(shared)) {}

  // Assigns a material shared with every other user; drops this renderer's own instance.
  void SetSharedMaterial(MaterialRef shared);
  // The material as drawn: the shared one, or this renderer's instance once it has one.
  // May be null (nothing assigned yet; drawn as plain white).
  const MaterialRef& sharedMaterial() const { return material_; }
  // This renderer's own instance, copied from the assigned material on first use (a plain
  // white material when none is assigned). Changing it affects this renderer alone.
  Material& material();
  bool hasOwnMaterial() const { return owned_; }

 private:
  MaterialRef material_;
  bool owned_ = false;
};

class MaterialLibrary {
 public:
  // Adds (or replaces) a material under its name.
  const MaterialRef& Add(MaterialRef material);
  // Defines a material by name and answers it.
  const MaterialRef& Define(std::string name, Texture mainTexture = {},
                            Color color = Color::White());
  // The material of that name, or nullptr.
  MaterialRef Find(std::string_view name) const;
  // The material of that name. An unknown name is bad authored data: it logs an error once
  // and answers a plain white material registered under that name, so the game goes on and
  // every user of the name shares that stand-in.
  const MaterialRef& Get(std::string_view name);
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  std::size_t size() const { return materials_.size(); }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, MaterialRef, NameHash, std::equal_to<>> materials_;
};

}  // namespace kx::render
