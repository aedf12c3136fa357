// PhysicsWorld: rigid boxes, static colliders, triggers and ray picks, over Bullet.
//
// Lifecycle. A world owns every body made in it; bodies are reached only through BodyHandle,
// which goes invalid when the body is destroyed (or the world goes away). Every call through
// an invalid handle is a no-op answering false or a default value.
//
// Stepping. Step(dt) runs exactly one simulation step of dt seconds (the engine calls it once
// per fixed step of 0.02 s), so two worlds given the same calls give the same results. A
// force (ForceMode::Force) added between two Steps acts during the next Step only.
//
// Contacts. After each Step, ContactEvents() lists the trigger contacts that began or ended
// during it, in a stable order. The caller hands them out after Step returns, never inside
// the simulation, so handlers may create and destroy bodies freely; the list stays valid
// until the next Step. A trigger sees solid colliders (dynamic, kinematic, static) only,
// never other triggers nor the body it is attached to. A body destroyed while touching a
// trigger ends that contact silently (no End event names a dead body).
//
// Sleeping. A dynamic body that stays within 0.02 units and 6° of one pose for 0.5 s falls
// asleep: it holds still and costs next to nothing until a moving body touches it, a call
// moves, pushes or wakes it, or what it lies on is moved away or destroyed. A body woken by
// its neighbours may sleep again soon after (0.16 s) if it did not move. So a note landing
// on a settled pile wakes only the notes it actually disturbs.
//
// The floor model. A world made with Simulation::Model moves its dynamic bodies through the
// floor model instead of Bullet's solver: thrown boxes fly flat, land on what lies below
// their middle, slide to a stop and stop at walls; a body pushes nothing and kinematic bodies
// carry nothing; ray picks test the boxes themselves rather than through Bullet. Everything
// else above holds in both.
//
// Single-threaded: call from the main thread only. Bullet types stay inside the physics
// folder (world_impl.h and the files it names).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/physics/physics_types.h"

namespace kx::physics {

class PhysicsWorld {
 public:
  static constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  explicit PhysicsWorld(Simulation simulation = Simulation::Full);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- the world -----------------------------------------------------------------------
  // Units/s²; bodies with gravity on follow a change at once.
  void SetGravity(const glm::vec3& gravity);
  Simulation simulation() const;
  glm::vec3 Gravity() const;
  // One simulation step of `seconds` (> 0; other values do nothing), then the contact
  // events of that step.
  void Step(float seconds);
  // The trigger contacts that began or ended during the last Step.
  std::span<const ContactEvent> ContactEvents() const;

  // --- bodies --------------------------------------------------------------------------
  BodyHandle CreateBody(const BodyDesc& desc);
  // Removes the body and wakes what rested on it. False when the handle is already invalid.
  bool DestroyBody(BodyHandle body);
  bool IsValid(BodyHandle body) const;
  std::size_t BodyCount() const;

  // Type as it is now (Dynamic or Kinematic for rigid bodies); Static for an invalid handle.
  BodyType Type(BodyHandle body) const;
  const std::string& Tag(BodyHandle body) const;  // empty for an invalid handle
  void* UserData(BodyHandle body) const;          // nullptr for an invalid handle
  bool SetUserData(BodyHandle body, void* userData);

  // World pose. Setting it teleports the body (a kinematic body moved by a small amount each
  // step pushes what it meets, as if it had moved there) and wakes it; attached triggers
  // follow. An attached trigger's pose is set relative to its owner instead.
  Pose GetPose(BodyHandle body) const;
  bool SetPose(BodyHandle body, const Pose& pose);

  // --- rigid bodies (Dynamic or Kinematic; false/defaults for the others) ----------------
  // Switches between moved-by-simulation and moved-by-code. Turning kinematic stops the body
  // where it is; turning dynamic starts it at rest. Contacts in progress carry on.
  bool SetKinematic(BodyHandle body, bool kinematic);
  bool IsKinematic(BodyHandle body) const;
  bool SetUseGravity(BodyHandle body, bool useGravity);
  bool UsesGravity(BodyHandle body) const;
  bool SetMass(BodyHandle body, float mass);
  float Mass(BodyHandle body) const;  // 0 for an invalid handle
  bool SetDrag(BodyHandle body, float linearDrag, float angularDrag);

  // Dynamic bodies only (false on a kinematic body, which nothing pushes); they wake it.
  bool AddForce(BodyHandle body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
  bool AddTorque(BodyHandle body, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  bool SetLinearVelocity(BodyHandle body, const glm::vec3& velocity);
  bool SetAngularVelocity(BodyHandle body, const glm::vec3& velocity);  // rad/s
  // Kinematic bodies answer the velocity of their last move.
  glm::vec3 LinearVelocity(BodyHandle body) const;
  glm::vec3 AngularVelocity(BodyHandle body) const;

  // Rigid bodies only: whether it sleeps now; WakeUp starts a fresh rest of 0.5 s.
  bool IsSleeping(BodyHandle body) const;
  bool WakeUp(BodyHandle body);

  // --- ray picks -----------------------------------------------------------------------
  // The nearest collider along the ray from `origin` in `direction` (any length but zero)
  // within `maxDistance` units, or nothing. Triggers are skipped unless asked for.
  std::optional<RayHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, bool includeTriggers = false) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx::physics
