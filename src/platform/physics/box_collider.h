// BoxCollider: a box that collides, or (isTrigger) a volume that reports what touches it.
//
// What it becomes depends on where it sits, decided when the physics system builds it (at
// the next fixed step after it is enabled):
//   - a solid box on an object with a Rigidbody (or under one) is that body's shape;
//   - a solid box with no Rigidbody above it is a static collider (floors, walls);
//   - a trigger under a Rigidbody rides along with that body; without one it follows its own
//     object, which code may move.
// A trigger reports to the components of its object (and of its Rigidbody's object) each
// solid collider that starts or stops touching it, and to the components of that collider's
// object (and its Rigidbody's object) the trigger's object (Component::OnTriggerEnter/Exit).
//
// The fields are read when the collider is built: set them in the template that makes the
// object, or disable and enable the collider to apply a change. Sizes are in the object's
// local units and scale with it (the scale at build time).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/body_binding.h"

namespace kx::physics {

class BoxCollider : public engine::Component {
 public:
  engine::Vec3 center{0.0f};  // of the box, in the object's frame
  engine::Vec3 size{1.0f};    // full edge lengths
  bool isTrigger = false;
  float friction = 0.5f;    // solid boxes; combined by product with the other's
  float bounciness = 0.0f;  // solid boxes

  // The box's body once built (a static collider or a trigger); empty for the shape of a
  // Rigidbody, whose body is the Rigidbody's.
  BodyHandle body() const { return binding_.body; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  BodyBinding binding_;
};

}  // namespace kx::physics
