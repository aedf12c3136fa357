/*
 * Forwards a game object's mass, drag, gravity, force and velocity calls to its body in the
 * physics world, and works before that body exists. Enabling requests a body from the physics
 * system and disabling releases it. Until the binding holds a body, settings stay in fields, while
 * pushes and velocities collect in the pending fields, which ApplyPending later hands to the world
 * and clears. Once a body is bound, calls go straight to the world.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"

namespace kx::physics {

void Rigidbody::OnEnable() {
  PhysicsSystem* system = PhysicsSystem::Of(engine());
  if (!system) {
    log::Error("physics: no physics system runs; '" + gameObject().name() + "' is not simulated");
    return;
  }
  system->Request(*this);
}

void Rigidbody::OnDisable() {
  if (binding_.system) binding_.system->Release(*this);
}

// Null means that no body is bound yet; callers take it as the signal to store a value or do
// nothing.
PhysicsWorld* Rigidbody::World() const {
  if (!binding_.system || binding_.body.IsEmpty()) return nullptr;
  return &binding_.system->world();
}

// Needs binding_.body to be set already. Velocities go first because setting one replaces the
// current value, which would wipe out an impulse applied before it. Zero values are skipped, so
// they don't wake the body needlessly.
void Rigidbody::ApplyPending(PhysicsWorld& world) {
  const BodyHandle body = binding_.body;
  if (pendingVelocity_ != engine::Vec3(0.0f)) world.SetLinearVelocity(body, pendingVelocity_);
  if (pendingAngularVelocity_ != engine::Vec3(0.0f))
    world.SetAngularVelocity(body, pendingAngularVelocity_);
  if (pendingImpulse_ != engine::Vec3(0.0f))
    world.AddForce(body, pendingImpulse_, ForceMode::Impulse);
  if (pendingForce_ != engine::Vec3(0.0f)) world.AddForce(body, pendingForce_, ForceMode::Force);
  if (pendingTorqueImpulse_ != engine::Vec3(0.0f))
    world.AddTorque(body, pendingTorqueImpulse_, ForceMode::Impulse);
  if (pendingTorque_ != engine::Vec3(0.0f)) world.AddTorque(body, pendingTorque_, ForceMode::Force);
  pendingVelocity_ = pendingAngularVelocity_ = engine::Vec3(0.0f);
  pendingImpulse_ = pendingForce_ = pendingTorqueImpulse_ = pendingTorque_ = engine::Vec3(0.0f);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  if (PhysicsWorld* world = World()) world->SetMass(binding_.body, mass);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  // The world takes both drags in one call, so the unchanged angular value is sent along.
  if (PhysicsWorld* world = World()) world->SetDrag(binding_.body, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = angularDrag;
  if (PhysicsWorld* world = World()) world->SetDrag(binding_.body, drag_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (PhysicsWorld* world = World()) world->SetUseGravity(binding_.body, useGravity);
}

void Rigidbody::SetKinematic(bool kinematic) {
  kinematic_ = kinematic;
  if (PhysicsWorld* world = World()) world->SetKinematic(binding_.body, kinematic);
  // Drops stored pushes so that they can't fire later if the body turns dynamic again.
  if (kinematic) {
    pendingForce_ = pendingImpulse_ = pendingTorque_ = pendingTorqueImpulse_ = engine::Vec3(0.0f);
    pendingVelocity_ = pendingAngularVelocity_ = engine::Vec3(0.0f);
  }
}

// Calls made before the body exists add up: forces (0,2,0) and (0,3,0) are later applied as one
// (0,5,0).
void Rigidbody::AddForce(const engine::Vec3& force, ForceMode mode) {
  if (kinematic_) return;
  if (PhysicsWorld* world = World()) {
    world->AddForce(binding_.body, force, mode);
    return;
  }
  (mode == ForceMode::Impulse ? pendingImpulse_ : pendingForce_) += force;
}

void Rigidbody::AddTorque(const engine::Vec3& torque, ForceMode mode) {
  if (kinematic_) return;
  if (PhysicsWorld* world = World()) {
    world->AddTorque(binding_.body, torque, mode);
    return;
  }
  (mode == ForceMode::Impulse ? pendingTorqueImpulse_ : pendingTorque_) += torque;
}

engine::Vec3 Rigidbody::velocity() const {
  if (const PhysicsWorld* world = World()) return world->LinearVelocity(binding_.body);
  // Stored impulses and forces are not counted here until a body takes them.
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const engine::Vec3& velocity) {
  if (kinematic_) return;
  if (PhysicsWorld* world = World()) {
    world->SetLinearVelocity(binding_.body, velocity);
    return;
  }
  // Replaces the earlier value, unlike stored forces, which add up.
  pendingVelocity_ = velocity;
}

engine::Vec3 Rigidbody::angularVelocity() const {
  if (const PhysicsWorld* world = World()) return world->AngularVelocity(binding_.body);
  return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const engine::Vec3& velocity) {
  if (kinematic_) return;
  if (PhysicsWorld* world = World()) {
    world->SetAngularVelocity(binding_.body, velocity);
    return;
  }
  pendingAngularVelocity_ = velocity;
}

bool Rigidbody::IsSleeping() const {
  const PhysicsWorld* world = World();
  // Answers false while no body is bound.
  return world && world->IsSleeping(binding_.body);
}

void Rigidbody::WakeUp() {
  if (PhysicsWorld* world = World()) world->WakeUp(binding_.body);
}

}  // namespace kx::physics
