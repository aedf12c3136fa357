// GameObject: a named, tagged node of the scene with a transform and components.
//
// Objects are created and owned by the Engine (Engine::CreateObject) and destroyed with
// Engine::Destroy, which takes effect at the end of the frame. An object is active in the
// hierarchy when it and all its ancestors are active; only then do its components run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace kx::engine {

class Engine;
class GameObject;

// Position, rotation (Euler degrees) and scale relative to the parent; world values are
// computed through the parents on each call.
struct Transform {
  Vec3 localPosition{0.0f};
  Vec3 localEulerAngles{0.0f};  // degrees
  Vec3 localScale{1.0f};

  GameObject& gameObject() const { return *owner; }

  Quat localRotation() const { return QuatFromEuler(localEulerAngles); }
  void SetLocalRotation(const Quat& rotation) { localEulerAngles = EulerFromQuat(rotation); }

  // Local-to-world matrix (translation, rotation, scale through every parent).
  Mat4 localToWorld() const;
  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& worldDegrees) { SetRotation(QuatFromEuler(worldDegrees)); }
  Vec3 lossyScale() const;
  // Directions of the local axes in the world.
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

  GameObject* owner = nullptr;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activates or deactivates the object; enable/disable hooks run at once through the
  // subtree whose effective state changes. Deactivation stops the routines hosted there.
  void SetActive(bool active);
  bool IsDestroying() const { return destroying_; }

  Transform transform;

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Moves the object under `parent` (nullptr: a root). With keepWorld the world position,
  // rotation and scale stay; otherwise the local values stay. Moving a live object under one
  // that is being destroyed is refused with an error line.
  void SetParent(GameObject* parent, bool keepWorld = false);
  // A direct child by name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  // A descendant by a path of names separated by '/', or nullptr.
  GameObject* FindDescendant(std::string_view path) const;

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args);

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* typed = c->template As<T>(); typed && !c->destroying_) return typed;
    return nullptr;
  }
  // On this object or any descendant, depth first; inactive objects only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Engine& engine() const { return *engine_; }
  std::weak_ptr<LifeToken> LifeWatch() const { return life_; }

 private:
  friend class Engine;
  friend class Component;
  GameObject(Engine& engine, std::string name);
  Component& Attach(std::unique_ptr<Component> component);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool persistent_ = false;  // survives scene loads
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  component->exactKind_ = ComponentKind<std::remove_cv_t<T>>();
  T& ref = *component;
  Attach(std::move(component));
  return ref;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (GameObject* child : children_)
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (auto* typed = c->template As<T>(); typed && !c->destroying_) out.push_back(typed);
  for (GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* found = o->GetComponent<T>()) return found;
  return nullptr;
}

}  // namespace kx::engine
