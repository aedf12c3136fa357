// BodyBinding: how a physics component's body is tied to its scene object.
//
// Held by Rigidbody and BoxCollider, read and written by PhysicsSystem only. A body's
// user pointer points at its binding, which is how contacts and ray picks find the objects.
#pragma once

#include "platform/engine/game_object.h"
#include "platform/physics/physics_types.h"

namespace kx::physics {

class BoxCollider;
class PhysicsSystem;
class Rigidbody;

struct BodyBinding {
  PhysicsSystem* system = nullptr;  // set while requested or built
  BodyHandle body;                  // empty until the system has built it (at the next fixed step)
  Pose offset;               // the body's pose in the bound object's frame (the collider's centre)
  bool ridesOnBody = false;  // a trigger carried by a Rigidbody's body, not by its object
  // Who is told of contacts: the collider's object ("the other" for the far side) and the
  // object of the Rigidbody it belongs to, when there is one.
  engine::GameObject* colliderObject = nullptr;
  engine::GameObject* rigidbodyObject = nullptr;
  BoxCollider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;

  // The bound object's local transform when physics last read or wrote it; any difference
  // means code moved the object, and the body follows.
  engine::Vec3 syncedPosition{0.0f};
  engine::Vec3 syncedEuler{0.0f};
  const engine::GameObject* syncedParent = nullptr;
  bool wasAwake = false;  // the body was awake after the last step
  bool pending = false;   // listed for the system to (re)build
};

}  // namespace kx::physics
