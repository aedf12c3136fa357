// PhysicsSystem: the physics of one engine's scene.
//
// Made once by the runner next to its engine (it registers itself with that engine and goes
// away before it); Rigidbody and BoxCollider components find it through Of(engine). Without
// one, those components log an error and do nothing.
//
// Each fixed step, after the components' own fixed step:
//   1. builds the bodies of components enabled since the last step (see BoxCollider);
//   2. moves kinematic bodies, static colliders and loose triggers whose objects code moved,
//      and teleports dynamic bodies whose objects code moved;
//   3. steps the world by the fixed step;
//   4. writes the poses of dynamic bodies that moved to their objects;
//   5. hands out trigger contacts: Component::OnTriggerEnter / OnTriggerExit on the live
//      components of both sides' objects (see BoxCollider), after the world has finished.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace kx::physics {

class BoxCollider;
class Rigidbody;
struct BodyBinding;

// What a scene ray pick hit.
struct SceneRayHit {
  engine::GameObject* object = nullptr;  // the collider's object
  BoxCollider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
  engine::Vec3 point{0.0f};
  engine::Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsSystem : public engine::EngineSystem {
 public:
  explicit PhysicsSystem(engine::Engine& engine, Simulation simulation = Simulation::Full);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system of that engine, or nullptr.
  static PhysicsSystem* Of(const engine::Engine& engine);

  PhysicsWorld& world() { return world_; }
  const PhysicsWorld& world() const { return world_; }

  // The nearest collider along a ray (any non-zero direction) within maxDistance, bodies
  // enabled since the last step included. Triggers are skipped unless asked for.
  std::optional<SceneRayHit> Raycast(const engine::Vec3& origin, const engine::Vec3& direction,
                                     float maxDistance, bool includeTriggers = false);

  void FixedStep(float seconds) override;

 private:
  friend class Rigidbody;
  friend class BoxCollider;

  void Request(Rigidbody& rigidbody);
  void Request(BoxCollider& collider);
  void Release(Rigidbody& rigidbody);
  void Release(BoxCollider& collider);

  void BuildPending();
  void Build(Rigidbody& rigidbody);
  void Build(BoxCollider& collider);
  void DestroyBody(BodyBinding& binding);
  void FollowObjects();
  void WriteBack();
  void HandOutContacts();

  engine::Engine& engine_;
  PhysicsWorld world_;
  std::vector<Rigidbody*> rigidbodies_;  // built, in build order
  std::vector<BoxCollider*> colliders_;  // built static colliders and triggers
  std::vector<Rigidbody*> pendingBodies_;
  std::vector<BoxCollider*> pendingColliders_;
  std::vector<engine::GameObject*> scratchTargets_;
};

}  // namespace kx::physics
