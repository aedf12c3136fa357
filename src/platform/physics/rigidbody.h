// Rigidbody: makes its object move under physics (dynamic) or by code (kinematic).
//
// The body takes its box from the first solid BoxCollider on its object or below it, and is
// built by the physics system at the next fixed step after the Rigidbody (or that collider)
// is enabled; disabling either removes the body, and destroying the object removes it too.
// Until it is built, pushes, velocities and switches are kept and applied when it is.
//
// Each fixed step a dynamic body writes its pose to the object, and a kinematic body (or a
// dynamic one whose object code has moved) takes the object's pose; a kinematic body moved a
// little every step pushes what it meets. Moving an ancestor of a body's object is not seen.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/body_binding.h"
#include "platform/physics/physics_types.h"

namespace kx::physics {

class PhysicsWorld;

class Rigidbody : public engine::Component {
 public:
  float mass() const { return mass_; }
  void SetMass(float mass);
  // Per second: with no other force, speed decays as e^(−drag·t).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);

  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Kinematic: stays where code puts it, unmoved by gravity, forces and contacts.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  // Force acts during the next fixed step only; Impulse changes the velocity at once.
  // Ignored while kinematic.
  void AddForce(const engine::Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const engine::Vec3& torque, ForceMode mode = ForceMode::Force);

  engine::Vec3 velocity() const;
  void SetVelocity(const engine::Vec3& velocity);
  engine::Vec3 angularVelocity() const;  // rad/s
  void SetAngularVelocity(const engine::Vec3& velocity);

  bool IsSleeping() const;
  void WakeUp();

  BodyHandle body() const { return binding_.body; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  PhysicsWorld* World() const;  // nullptr while the body is not built
  void ApplyPending(PhysicsWorld& world);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;

  // Kept until the body is built.
  engine::Vec3 pendingForce_{0.0f};
  engine::Vec3 pendingImpulse_{0.0f};
  engine::Vec3 pendingTorque_{0.0f};
  engine::Vec3 pendingTorqueImpulse_{0.0f};
  engine::Vec3 pendingVelocity_{0.0f};
  engine::Vec3 pendingAngularVelocity_{0.0f};

  BodyBinding binding_;
};

}  // namespace kx::physics
