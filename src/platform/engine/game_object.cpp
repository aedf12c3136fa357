/*
 * Works out world transforms by walking up the parents, keeps the parent and child links, and
 * hands activation, routines and delayed calls to the engine. Only local values are stored, so
 * world setters convert into the parent's space first. Changes to the active flag or the parent
 * end in the engine's PropagateActive. Component calls reach the engine through the owning object,
 * which Attach sets, so a component's constructor cannot use them.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace kx::engine {

// --- Transform ---------------------------------------------------------------------------

Mat4 Transform::localToWorld() const {
  // The rightmost factor acts first: with scale 2, no rotation and position (5,0,0), the local
  // point (1,0,0) lands at (7,0,0).
  Mat4 local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation()) *
               glm::scale(Mat4(1.0f), localScale);
  if (owner && owner->parent()) return owner->parent()->transform.localToWorld() * local;
  return local;
}

Vec3 Transform::position() const {
  if (!owner || !owner->parent()) return localPosition;
  return Vec3(owner->parent()->transform.localToWorld() * Vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const Vec3& world) {
  if (!owner || !owner->parent()) {
    localPosition = world;
    return;
  }
  // Needs non-zero scale on every ancestor, or the matrix has no inverse. Under a parent at
  // (10,0,0) with scale 2, world (14,0,0) becomes local (2,0,0).
  const Mat4 toParent = glm::inverse(owner->parent()->transform.localToWorld());
  localPosition = Vec3(toParent * Vec4(world, 1.0f));
}

Quat Transform::rotation() const {
  if (!owner || !owner->parent()) return localRotation();
  return owner->parent()->transform.rotation() * localRotation();
}

void Transform::SetRotation(const Quat& world) {
  if (!owner || !owner->parent()) {
    SetLocalRotation(world);
    return;
  }
  // World rotation is parent times local, so the parent's inverse must stand on the left.
  SetLocalRotation(glm::inverse(owner->parent()->transform.rotation()) * world);
}

Vec3 Transform::lossyScale() const {
  if (!owner || !owner->parent()) return localScale;
  // Multiplies axis by axis and ignores rotation, so it is inexact for a rotated child under an
  // unevenly scaled parent.
  return owner->parent()->transform.lossyScale() * localScale;
}

// --- GameObject --------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
  transform.owner = this;
}

GameObject::~GameObject() = default;

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& ref = *component;
  // The object owns the component before Register, so hooks run from there can already find it;
  // `ref` stays valid because the vector holds pointers.
  components_.push_back(std::move(component));
  engine_->Register(ref);
  return ref;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->PropagateActive(*this);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  if (parent && parent->destroying_ && !destroying_) {
    // An object going away takes no new children: one moved there would die with it unasked
    // or, once its destroy hooks have run, be left pointing at a freed parent.
    kx::log::Error("'" + name_ + "' cannot be moved under '" + parent->name_ +
                   "': that object is being destroyed");
    return;
  }
  Vec3 worldPos{};
  Quat worldRot{};
  Vec3 worldScale{};
  // Read before relinking, because these values are computed through the current parent.
  if (keepWorld) {
    worldPos = transform.position();
    worldRot = transform.rotation();
    worldScale = transform.lossyScale();
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform.SetPosition(worldPos);
    transform.SetRotation(worldRot);
    // World scale 6 under a parent of scale 2 gives local 3; a parent scale of 0 would divide by
    // zero.
    const Vec3 parentScale = parent_ ? parent_->transform.lossyScale() : Vec3(1.0f);
    transform.localScale = worldScale / parentScale;
  }
  // The new ancestors may differ in active state from the old ones.
  engine_->PropagateActive(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* child : children_)
    if (child->name_ == name && !child->destroying_) return child;
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view path) const {
  // An empty path answers this object. Each step takes the first match without backtracking, so
  // "a/b" fails if only a second "a" has a "b".
  const GameObject* node = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    node = node->FindChild(part);
    if (!node) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(node);
}

// --- Component ---------------------------------------------------------------------------

Transform& Component::transform() const { return object_->transform; }
Engine& Component::engine() const { return *object_->engine_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  object_->engine_->ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }
bool Component::IsDestroying() const { return destroying_ || object_->destroying_; }

RoutineHandle Component::StartRoutine(Routine routine) {
  return object_->engine_->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  object_->engine_->StopRoutine(handle);
  // Clears only the caller's handle; other copies keep their value.
  handle = {};
}

void Component::StopAllRoutines() { object_->engine_->StopRoutinesOf(*this); }

std::uint32_t Component::Invoke(float delay, std::function<void()> call) {
  return object_->engine_->AddDelayedCall(*this, delay, 0.0f, std::move(call));
}

std::uint32_t Component::InvokeRepeating(float delay, float interval, std::function<void()> call) {
  // A zero or negative interval becomes 0, which makes the call run once.
  return object_->engine_->AddDelayedCall(*this, delay, interval > 0.0f ? interval : 0.0f,
                                          std::move(call));
}

void Component::CancelInvoke(std::uint32_t id) { object_->engine_->CancelDelayedCall(*this, id); }
void Component::CancelInvokes() { object_->engine_->CancelDelayedCallsOf(*this); }

}  // namespace kx::engine
