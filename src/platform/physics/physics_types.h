// Plain values of the physics layer: handles, body descriptions, ray hits, contact events.
//
// Units: lengths in world units, masses in mass units (the game treats 1 unit as 1 m and one
// mass unit as 1 kg), times in seconds, forces in mass units × units / s².
//
// Everything here is engine-agnostic and free of Bullet types, so game code and the engine
// components can hold them.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kx::physics {

// A small generational id of one body in one PhysicsWorld. A default handle names nothing;
// a handle of a destroyed body stays invalid even after its slot is reused, so a late call
// through it is harmless (PhysicsWorld::IsValid answers false, setters do nothing).
struct BodyHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 only for the empty handle

  bool IsEmpty() const { return generation == 0; }
  // One number per handle, for sorting and hashing.
  std::uint64_t Key() const { return (std::uint64_t{generation} << 32) | index; }
  bool operator==(const BodyHandle&) const = default;
};

// What a body is. Dynamic and Kinematic can be switched at run time (SetKinematic); Static
// and Trigger are fixed at creation.
enum class BodyType : std::uint8_t {
  Dynamic,    // moved by the simulation: gravity, forces, contacts
  Kinematic,  // moved only by code (SetPose); pushes dynamic bodies, is never pushed
  Static,     // never moves by itself: floors, walls; SetPose may still place it
  Trigger,    // no contact response; reports when solid colliders start and stop touching it
};

// How a world moves its dynamic bodies. Full: Bullet's solver, contact by contact, as a
// player sees them in the window. Model: the floor model (floor_model.cpp), a flat flight,
// landing and slide calibrated to look the same from above at a fraction of the cost, for
// runs no one watches; ray picks, triggers and sleeping behave alike in both.
enum class Simulation : std::uint8_t { Full, Model };

enum class ForceMode : std::uint8_t {
  Force,    // acts during the next Step only (then cleared): velocity changes by F·dt / m
  Impulse,  // changes the velocity at once by F / m (torque: by I⁻¹·T)
};

// A rigid transform in world space (or, for an attached trigger, relative to its owner).
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z: the identity

  // A pose with no rotation. (Beware Pose{p, {}}: `{}` makes a zero quaternion, not the
  // identity; the world reads a zero rotation as none, but arithmetic on it gives NaN.)
  static Pose At(const glm::vec3& position) { return Pose{position, {1.0f, 0.0f, 0.0f, 0.0f}}; }
};

// Everything needed to create a body. Every body is a box.
struct BodyDesc {
  BodyType type = BodyType::Dynamic;
  glm::vec3 halfExtents{0.5f};  // units; each at least 0.001
  Pose pose;                    // world pose, or the offset from `attachTo` for a trigger

  // Dynamic and kinematic bodies only.
  float mass = 1.0f;          // mass units; at least 0.0001
  float linearDrag = 0.0f;    // per second: with no other force, speed decays as e^(−drag·t)
  float angularDrag = 0.05f;  // per second: the same for the spin
  bool useGravity = true;

  // Solid bodies (all but triggers).
  float friction = 0.5f;     // Coulomb coefficient, combined by product with the other's
  float restitution = 0.0f;  // bounciness, 0 = none

  // Triggers only: when set, the trigger follows that body at offset `pose` (it is checked
  // and carried after every Step and SetPose of the owner). If the owner is destroyed the
  // trigger stays where it last was.
  BodyHandle attachTo;

  std::string tag;           // reported to triggers and ray picks ("Ground", "Dollar", ...)
  void* userData = nullptr;  // opaque: the engine object this body belongs to
};

// The suggested banknote setup, tuned for the wallet's throw: a force of (x, 0, z) with
// |x| ≤ 45 and 15 ≤ |z| ≤ 90 acting for one 0.02 s step, plus a torque of up to 15 about the
// vertical for the same step. With this mass that launches a note at 0.6 to 3.6 units/s
// forward (up to 1.8 sideways) spinning at up to 16 rad/s; thrown from one unit up it lands
// after about 0.45 s, slides and spins out, stops by about 0.9 s and falls asleep by about
// 1.3 s. Notes pile on each other (a heap of them presses together by a few thousandths of a
// unit per layer) and a settled pile costs next to nothing to step.
struct NoteSetup {
  static constexpr glm::vec3 kHalfExtents{0.3f, 0.01f, 0.15f};  // a 0.6 × 0.02 × 0.3 note
  static constexpr float kMass = 0.5f;
  static constexpr float kLinearDrag = 0.5f;
  static constexpr float kAngularDrag = 1.0f;
  static constexpr float kFriction = 0.6f;
  static constexpr float kFloorFriction = 0.6f;  // for the floor the notes land on
  // The landing trigger reaches a little below the note, so a note resting on the floor or on
  // another note keeps touching it.
  static constexpr glm::vec3 kTriggerHalfExtents{0.31f, 0.02f, 0.16f};
};

// The nearest hit of a ray pick.
struct RayHit {
  BodyHandle body;
  glm::vec3 point{0.0f};   // world position of the hit
  glm::vec3 normal{0.0f};  // surface normal there, unit length
  float distance = 0.0f;   // from the ray's origin, units
  std::string tag;
  void* userData = nullptr;
};

enum class ContactPhase : std::uint8_t { Begin, End };

// A trigger started (Begin) or stopped (End) touching a solid collider. Reported once per
// change, after the Step that saw it. Tags and user pointers are copied at that Step, so they
// can be read even if a body is destroyed while the events are handed out.
struct ContactEvent {
  ContactPhase phase = ContactPhase::Begin;
  BodyHandle trigger;
  BodyHandle other;
  std::string triggerTag;
  std::string otherTag;
  void* triggerUserData = nullptr;
  void* otherUserData = nullptr;
};

}  // namespace kx::physics
