#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace kx::physics {
namespace {

using engine::GameObject;

// The systems of live engines, at most one each. The engine has no lookup of its systems, so
// components find theirs here; the list is the current game's (platform/context), so games on
// other threads never touch it.
struct LiveSystems {
  std::vector<std::pair<const engine::Engine*, PhysicsSystem*>> systems;
};

std::vector<std::pair<const engine::Engine*, PhysicsSystem*>>& Systems() {
  return context::Current().Get<LiveSystems>().systems;
}

Pose WorldPose(const GameObject& object) {
  return Pose{object.transform.position(), glm::normalize(object.transform.rotation())};
}

Pose Compose(const Pose& outer, const Pose& inner) {
  return Pose{outer.position + outer.rotation * inner.position, outer.rotation * inner.rotation};
}

Pose Inverse(const Pose& pose) {
  const glm::quat inverse = glm::inverse(pose.rotation);
  return Pose{inverse * -pose.position, inverse};
}

void RememberLocal(BodyBinding& binding, const GameObject& object) {
  binding.syncedPosition = object.transform.localPosition;
  binding.syncedEuler = object.transform.localEulerAngles;
  binding.syncedParent = object.parent();
}

bool MovedByCode(const BodyBinding& binding, const GameObject& object) {
  return binding.syncedPosition != object.transform.localPosition ||
         binding.syncedEuler != object.transform.localEulerAngles ||
         binding.syncedParent != object.parent();
}

bool IsLive(const engine::Component& component) {
  return component.isActiveAndEnabled() && !component.IsDestroying();
}

// The live Rigidbody a collider belongs to: on its object or the nearest above it.
Rigidbody* OwnerOf(const BoxCollider& collider) {
  for (const GameObject* object = &collider.gameObject(); object; object = object->parent())
    if (Rigidbody* rigidbody = object->GetComponent<Rigidbody>(); rigidbody && IsLive(*rigidbody))
      return rigidbody;
  return nullptr;
}

// The first live solid collider on the Rigidbody's object or below it that belongs to it.
BoxCollider* ShapeOf(Rigidbody& rigidbody) {
  std::vector<BoxCollider*> colliders;
  rigidbody.gameObject().GetComponentsInChildren<BoxCollider>(colliders);
  for (BoxCollider* collider : colliders)
    if (!collider->isTrigger && IsLive(*collider) && OwnerOf(*collider) == &rigidbody)
      return collider;
  return nullptr;
}

// The collider's box in the world, scaled with its object.
Pose BoxWorldPose(const BoxCollider& collider, glm::vec3* halfExtents) {
  const GameObject& object = collider.gameObject();
  const glm::vec3 scale = object.transform.lossyScale();
  *halfExtents = glm::abs(collider.size * scale) * 0.5f;
  return Compose(WorldPose(object), Pose::At(collider.center * scale));
}

}  // namespace

PhysicsSystem::PhysicsSystem(engine::Engine& engine, Simulation simulation)
    : engine_(engine), world_(simulation) {
  for (const auto& [owner, system] : Systems())
    if (owner == &engine) log::Error("physics: a second physics system was made for one engine");
  Systems().emplace_back(&engine, this);
  engine_.AddSystem(*this);
  rigidbodies_.reserve(128);
  colliders_.reserve(128);
  pendingBodies_.reserve(32);
  pendingColliders_.reserve(64);
  scratchTargets_.reserve(4);
}

PhysicsSystem::~PhysicsSystem() {
  engine_.RemoveSystem(*this);
  std::erase_if(Systems(), [this](const auto& entry) { return entry.second == this; });
  // Components outlive the world when the runner drops physics first: cut them loose.
  for (Rigidbody* rigidbody : engine_.FindObjectsOfType<Rigidbody>(true))
    if (rigidbody->binding_.system == this) rigidbody->binding_ = {};
  for (BoxCollider* collider : engine_.FindObjectsOfType<BoxCollider>(true))
    if (collider->binding_.system == this) collider->binding_ = {};
}

PhysicsSystem* PhysicsSystem::Of(const engine::Engine& engine) {
  for (const auto& [owner, system] : Systems())
    if (owner == &engine) return system;
  return nullptr;
}

// --- requests from components ----------------------------------------------------------------

void PhysicsSystem::Request(Rigidbody& rigidbody) {
  BodyBinding& binding = rigidbody.binding_;
  binding.system = this;
  if (binding.pending) return;
  binding.pending = true;
  pendingBodies_.push_back(&rigidbody);
}

void PhysicsSystem::Request(BoxCollider& collider) {
  BodyBinding& binding = collider.binding_;
  binding.system = this;
  if (binding.pending) return;
  binding.pending = true;
  pendingColliders_.push_back(&collider);
}

void PhysicsSystem::Release(Rigidbody& rigidbody) {
  BodyBinding& binding = rigidbody.binding_;
  std::erase(pendingBodies_, &rigidbody);
  std::erase(rigidbodies_, &rigidbody);
  DestroyBody(binding);
  binding.pending = false;
  binding.system = nullptr;
  // Its colliders become what they are without it: static boxes and loose triggers.
  std::vector<BoxCollider*> colliders;
  rigidbody.gameObject().GetComponentsInChildren<BoxCollider>(colliders);
  for (BoxCollider* collider : colliders) {
    if (!IsLive(*collider) || !collider->binding_.system) continue;
    if (collider->binding_.rigidbody == &rigidbody || !collider->isTrigger) {
      DestroyBody(collider->binding_);
      std::erase(colliders_, collider);
      Request(*collider);
    }
  }
}

void PhysicsSystem::Release(BoxCollider& collider) {
  BodyBinding& binding = collider.binding_;
  std::erase(pendingColliders_, &collider);
  std::erase(colliders_, &collider);
  DestroyBody(binding);
  binding.pending = false;
  binding.system = nullptr;
  // The shape of a body going: the body is made again from what is left.
  for (Rigidbody* rigidbody : rigidbodies_)
    if (rigidbody->binding_.collider == &collider && IsLive(*rigidbody)) Request(*rigidbody);
}

void PhysicsSystem::DestroyBody(BodyBinding& binding) {
  if (!binding.body.IsEmpty()) world_.DestroyBody(binding.body);
  binding.body = BodyHandle{};
  binding.ridesOnBody = false;
  binding.wasAwake = false;
}

// --- building ----------------------------------------------------------------------------

void PhysicsSystem::BuildPending() {
  if (pendingBodies_.empty() && pendingColliders_.empty()) return;
  // A solid collider under a Rigidbody is that body's shape: the body is (re)built instead.
  for (BoxCollider* collider : pendingColliders_)
    if (!collider->isTrigger && IsLive(*collider))
      if (Rigidbody* owner = OwnerOf(*collider)) Request(*owner);
  // Bodies first, so triggers built after them can ride on them. Building a body asks for
  // its triggers again, so the collider list may grow while it is walked.
  for (std::size_t i = 0; i < pendingBodies_.size(); ++i) {
    Rigidbody& rigidbody = *pendingBodies_[i];
    rigidbody.binding_.pending = false;
    if (IsLive(rigidbody)) Build(rigidbody);
  }
  pendingBodies_.clear();
  for (std::size_t i = 0; i < pendingColliders_.size(); ++i) {
    BoxCollider& collider = *pendingColliders_[i];
    collider.binding_.pending = false;
    if (!IsLive(collider) || (!collider.isTrigger && OwnerOf(collider))) continue;
    Build(collider);
  }
  pendingColliders_.clear();
}

void PhysicsSystem::Build(Rigidbody& rigidbody) {
  BodyBinding& binding = rigidbody.binding_;
  // Triggers riding on the old body are made again on the new one.
  for (BoxCollider* collider : colliders_) {
    if (collider->binding_.rigidbody != &rigidbody) continue;
    DestroyBody(collider->binding_);
    Request(*collider);
  }
  std::erase_if(colliders_, [](BoxCollider* c) { return c->binding_.pending; });
  std::erase(rigidbodies_, &rigidbody);
  DestroyBody(binding);

  GameObject& object = rigidbody.gameObject();
  BoxCollider* shape = ShapeOf(rigidbody);
  if (!shape) {
    log::Error("physics: '" + object.name() +
               "' has a Rigidbody but no solid BoxCollider; it is not simulated");
    return;
  }
  BodyDesc desc;
  const Pose boxWorld = BoxWorldPose(*shape, &desc.halfExtents);
  desc.type = rigidbody.kinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
  desc.pose = boxWorld;
  desc.mass = rigidbody.mass_;
  desc.linearDrag = rigidbody.drag_;
  desc.angularDrag = rigidbody.angularDrag_;
  desc.useGravity = rigidbody.useGravity_;
  desc.friction = shape->friction;
  desc.restitution = shape->bounciness;
  desc.tag = shape->gameObject().tag();
  desc.userData = &binding;

  binding.offset = Compose(Inverse(WorldPose(object)), boxWorld);
  binding.colliderObject = &shape->gameObject();
  binding.rigidbodyObject = &object;
  binding.collider = shape;
  binding.rigidbody = &rigidbody;
  binding.body = world_.CreateBody(desc);
  binding.wasAwake = true;
  RememberLocal(binding, object);
  rigidbody.ApplyPending(world_);
  rigidbodies_.push_back(&rigidbody);
}

void PhysicsSystem::Build(BoxCollider& collider) {
  BodyBinding& binding = collider.binding_;
  DestroyBody(binding);
  std::erase(colliders_, &collider);

  GameObject& object = collider.gameObject();
  BodyDesc desc;
  const Pose boxWorld = BoxWorldPose(collider, &desc.halfExtents);
  desc.pose = boxWorld;
  desc.friction = collider.friction;
  desc.restitution = collider.bounciness;
  desc.tag = object.tag();
  desc.userData = &binding;
  binding.offset = Compose(Inverse(WorldPose(object)), boxWorld);
  binding.colliderObject = &object;
  binding.collider = &collider;
  binding.rigidbody = nullptr;
  binding.rigidbodyObject = nullptr;
  if (collider.isTrigger) {
    desc.type = BodyType::Trigger;
    if (Rigidbody* owner = OwnerOf(collider)) {
      binding.rigidbody = owner;
      binding.rigidbodyObject = &owner->gameObject();
      if (!owner->binding_.body.IsEmpty()) {
        // Relative to where the body is about to be: when code has just moved the owner's
        // object, the body follows it in this step (FollowObjects), and the trigger rides
        // along from there rather than from where the body was.
        const BodyBinding& ownerBinding = owner->binding_;
        const Pose ownerPose = MovedByCode(ownerBinding, owner->gameObject())
                                   ? Compose(WorldPose(owner->gameObject()), ownerBinding.offset)
                                   : world_.GetPose(ownerBinding.body);
        desc.attachTo = ownerBinding.body;
        desc.pose = Compose(Inverse(ownerPose), boxWorld);
        binding.ridesOnBody = true;
      }
    }
  } else {
    desc.type = BodyType::Static;
  }
  binding.body = world_.CreateBody(desc);
  RememberLocal(binding, object);
  colliders_.push_back(&collider);
}

// --- the fixed step ------------------------------------------------------------------------

void PhysicsSystem::FollowObjects() {
  for (Rigidbody* rigidbody : rigidbodies_) {
    BodyBinding& binding = rigidbody->binding_;
    const GameObject& object = rigidbody->gameObject();
    if (!MovedByCode(binding, object)) continue;
    world_.SetPose(binding.body, Compose(WorldPose(object), binding.offset));
    RememberLocal(binding, object);
  }
  for (BoxCollider* collider : colliders_) {
    BodyBinding& binding = collider->binding_;
    const GameObject& object = collider->gameObject();
    if (binding.ridesOnBody || !MovedByCode(binding, object)) continue;
    world_.SetPose(binding.body, Compose(WorldPose(object), binding.offset));
    RememberLocal(binding, object);
  }
}

void PhysicsSystem::WriteBack() {
  for (Rigidbody* rigidbody : rigidbodies_) {
    BodyBinding& binding = rigidbody->binding_;
    if (rigidbody->kinematic_) continue;
    const bool awake = !world_.IsSleeping(binding.body);
    // The step that put it to sleep still moved it.
    if (!awake && !binding.wasAwake) continue;
    binding.wasAwake = awake;
    GameObject& object = rigidbody->gameObject();
    const Pose pose = Compose(world_.GetPose(binding.body), Inverse(binding.offset));
    object.transform.SetPosition(pose.position);
    object.transform.SetRotation(pose.rotation);
    RememberLocal(binding, object);
  }
}

void PhysicsSystem::HandOutContacts() {
  const auto deliver = [this](const BodyBinding& near, GameObject& other, ContactPhase phase) {
    scratchTargets_.clear();
    scratchTargets_.push_back(near.colliderObject);
    if (near.rigidbodyObject && near.rigidbodyObject != near.colliderObject)
      scratchTargets_.push_back(near.rigidbodyObject);
    for (GameObject* target : scratchTargets_) {
      if (!target || target->IsDestroying() || !target->activeInHierarchy()) continue;
      // By index: a handler may add components (they are told from the next contact on).
      const auto& components = target->components();
      const std::size_t count = components.size();
      for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        engine::Component& component = *components[i];
        if (!IsLive(component)) continue;
        if (phase == ContactPhase::Begin)
          component.DeliverTriggerEnter(other);
        else
          component.DeliverTriggerExit(other);
      }
    }
  };
  // The events stay valid while handlers run: they create and destroy bodies, never step.
  for (const ContactEvent& event : world_.ContactEvents()) {
    const auto* trigger = static_cast<const BodyBinding*>(event.triggerUserData);
    const auto* other = static_cast<const BodyBinding*>(event.otherUserData);
    if (!trigger || !other || !trigger->colliderObject || !other->colliderObject) continue;
    // Copies: a handler that disables a component clears its binding.
    const BodyBinding triggerSide = *trigger;
    const BodyBinding otherSide = *other;
    deliver(triggerSide, *otherSide.colliderObject, event.phase);
    deliver(otherSide, *triggerSide.colliderObject, event.phase);
  }
}

void PhysicsSystem::FixedStep(float seconds) {
  BuildPending();
  FollowObjects();
  world_.Step(seconds);
  WriteBack();
  HandOutContacts();
}

std::optional<SceneRayHit> PhysicsSystem::Raycast(const engine::Vec3& origin,
                                                  const engine::Vec3& direction, float maxDistance,
                                                  bool includeTriggers) {
  BuildPending();
  const std::optional<RayHit> hit = world_.Raycast(origin, direction, maxDistance, includeTriggers);
  if (!hit) return std::nullopt;
  const auto* binding = static_cast<const BodyBinding*>(hit->userData);
  if (!binding) return std::nullopt;
  return SceneRayHit{binding->colliderObject,
                     binding->collider,
                     binding->rigidbody,
                     hit->point,
                     hit->normal,
                     hit->distance};
}

}  // namespace kx::physics
