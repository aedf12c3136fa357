/*
 * Turns handle-based calls into changes on the Bullet world and on the body slots held in the
 * shared Impl. A call looks its handle up first, edits the slot and its rigid body, then wakes
 * what the change disturbs, while triggers live only in the slots, outside Bullet. Step advances
 * the bodies, settles who rests, moves attached triggers after their owners and only then gathers
 * contacts. Raycast combines Bullet's answer, or the model's own box tests, with hand-made tests
 * of the triggers.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/world_impl.h"

namespace kx::physics {
namespace {

constexpr float kMinimumHalfExtent = 0.001f;
// Bullet treats a mass of zero as immovable, so a dynamic body needs a positive floor.
constexpr float kMinimumMass = 0.0001f;

}  // namespace

PhysicsWorld::PhysicsWorld(Simulation simulation) : impl_(std::make_unique<Impl>()) {
  impl_->simulation = simulation;
  // The model never asks Bullet for pairs nor for ray picks: a body moved by a call only
  // refreshes its bounds there.
  if (simulation == Simulation::Model) impl_->broadphase.m_deferedcollide = true;
}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!IsFinite(gravity)) return;
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Gravity is set again body by body because each one has its own useGravity switch. A sleeping
  // body that feels gravity must also wake, or it would hang where it rests after the direction
  // changes.
  for (Impl::Body& body : impl_->bodies) {
    if (!body.live || !body.IsRigid()) continue;
    impl_->ApplyGravity(body);
    if (body.useGravity && body.type == BodyType::Dynamic) impl_->Wake(body);
  }
}

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

Simulation PhysicsWorld::simulation() const { return impl_->simulation; }

void PhysicsWorld::Step(float seconds) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // along with zero and negative times.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
  if (impl_->simulation == Simulation::Model) {
    impl_->ModelStep(seconds);
  } else {
    // No sub-steps: exactly one step of `seconds`, whatever the clock did.
    impl_->world.stepSimulation(seconds, 0, seconds);
    // Runs after the solver because it reads the contact points of the step just made. A sleeping
    // body that is hit therefore stays immovable for that step and can move from the next one.
    impl_->UnfreezeTouched();
  }
  // The order matters from here: resting is judged on the new poses, attached triggers then move
  // to their owners' new poses, and contacts are tested last, against places that belong to the
  // same step.
  impl_->UpdateRest(seconds);
  impl_->FollowOwners();
  impl_->CollectContacts();
}

std::span<const ContactEvent> PhysicsWorld::ContactEvents() const { return impl_->events; }

BodyHandle PhysicsWorld::CreateBody(const BodyDesc& desc) {
  // Slots are recycled after DestroyBody, so the fields below are set afresh, including the owner
  // and offset that a former trigger may have used.
  const std::uint32_t index = impl_->TakeSlot();
  Impl::Body& body = impl_->bodies[index];
  body.live = true;
  body.type = desc.type;
  body.halfExtents = ToBt(glm::max(desc.halfExtents, glm::vec3(kMinimumHalfExtent)));
  body.tag = desc.tag;
  body.userData = desc.userData;
  body.moved = true;  // tested against everything at the next Step
  body.mass = std::max(desc.mass, kMinimumMass);
  body.useGravity = desc.useGravity;
  body.owner = BodyHandle{};
  body.offset = btTransform::getIdentity();
  if (desc.type == BodyType::Trigger) {
    body.transform = ToBt(desc.pose);
    if (!desc.attachTo.IsEmpty()) {
      const Impl::Body* owner = impl_->Find(desc.attachTo);
      // Only a body with a rigid part can own a trigger, so triggers never chain. SetPose relies
      // on this when it reads the owner's rigid body without a check.
      if (owner && owner->rigid) {
        body.owner = desc.attachTo;
        // The described pose is taken as relative to the owner, and must be saved before the world
        // pose replaces it. With an unrotated owner at (5, 0, 0) and a pose at (0, 1, 0), the
        // trigger lands at (5, 1, 0).
        body.offset = body.transform;
        body.transform = owner->rigid->getWorldTransform() * body.offset;
      } else {
        log::Error("physics: a trigger was attached to a missing body; it stays where it is");
      }
    }
    impl_->triggers.push_back(index);
  } else {
    impl_->MakeRigid(body, index, desc);
    // Must follow MakeRigid, since the rest window starts from the rigid body's current transform.
    impl_->RestartRest(body);
    body.frozen = false;
  }
  ++impl_->liveCount;
  return BodyHandle{index, body.generation};
}

bool PhysicsWorld::DestroyBody(BodyHandle handle) {
  Impl::Body* body = impl_->Find(handle);
  if (!body) return false;
  if (body->rigid) {
    // Has to come before the removal: the neighbours are found through contact manifolds, which
    // Bullet drops along with the body.
    impl_->WakeNeighbours(body->rigid.get());
    impl_->world.removeRigidBody(body->rigid.get());
    // Triggers that followed this body stay where they are, on their own.
    for (std::uint32_t index : impl_->triggers) {
      Impl::Body& trigger = impl_->bodies[index];
      if (trigger.owner != handle) continue;
      trigger.owner = BodyHandle{};
      trigger.offset = btTransform::getIdentity();
    }
  } else {
    std::erase(impl_->triggers, handle.index);
  }
  impl_->tracker.Forget(handle);
  // The rigid body goes before the shape it points to, and both go only after the world has let go
  // of them.
  body->rigid.reset();
  body->shape.reset();
  body->live = false;
  body->tag.clear();
  body->userData = nullptr;
  // Raising the generation makes old copies of the handle stale even once the slot is reused. A
  // counter that wraps to 0 moves on to 1, so a reused slot never carries generation 0.
  if (++body->generation == 0) body->generation = 1;
  impl_->freeSlots.push_back(handle.index);
  --impl_->liveCount;
  return true;
}

bool PhysicsWorld::IsValid(BodyHandle body) const { return impl_->Find(body) != nullptr; }

std::size_t PhysicsWorld::BodyCount() const { return impl_->liveCount; }

BodyType PhysicsWorld::Type(BodyHandle handle) const {
  const Impl::Body* body = impl_->Find(handle);
  return body ? body->type : BodyType::Static;
}

const std::string& PhysicsWorld::Tag(BodyHandle handle) const {
  // Static so that the returned reference outlives the call. A reference to a real tag is good
  // only while its body lives, as DestroyBody clears the string.
  static const std::string kNone;
  const Impl::Body* body = impl_->Find(handle);
  return body ? body->tag : kNone;
}

void* PhysicsWorld::UserData(BodyHandle handle) const {
  const Impl::Body* body = impl_->Find(handle);
  return body ? body->userData : nullptr;
}

bool PhysicsWorld::SetUserData(BodyHandle handle, void* userData) {
  Impl::Body* body = impl_->Find(handle);
  if (!body) return false;
  body->userData = userData;
  return true;
}

// Gives the world pose even for an attached trigger, whereas SetPose reads an offset for one, so
// the two don't round-trip. With an unrotated owner at x = 5 and an offset of 1 this answers 6,
// and setting 6 back would put the trigger at 11.
Pose PhysicsWorld::GetPose(BodyHandle handle) const {
  const Impl::Body* body = impl_->Find(handle);
  return body ? ToPose(body->WorldTransform()) : Pose{};
}

bool PhysicsWorld::SetPose(BodyHandle handle, const Pose& pose) {
  Impl::Body* body = impl_->Find(handle);
  if (!body || !IsFinite(pose.position)) return false;
  const btTransform transform = ToBt(pose);
  body->moved = true;
  if (!body->rigid) {
    if (const Impl::Body* owner = impl_->Find(body->owner)) {
      body->offset = transform;
      body->transform = owner->rigid->getWorldTransform() * transform;
    } else {
      body->transform = transform;
    }
    return true;
  }
  btRigidBody& rigid = *body->rigid;
  switch (body->type) {
    case BodyType::Kinematic:
      // The previous pose stays as the interpolation pose: the next Step reads the move as
      // that step's velocity, so the body pushes what it meets.
      impl_->WakeNeighbours(&rigid);
      rigid.setWorldTransform(transform);
      impl_->Wake(*body);
      break;
    case BodyType::Dynamic:
      // Neighbours are woken before the move because the test for who lies on whom compares the
      // current centres. After the teleport, a body that lay on this one could count as lying
      // under it and be left asleep.
      impl_->WakeNeighbours(&rigid);
      rigid.setWorldTransform(transform);
      // Moving both poses together keeps the jump from being read as motion.
      rigid.setInterpolationWorldTransform(transform);
      impl_->Wake(*body);
      break;
    case BodyType::Static:
    case BodyType::Trigger:
      impl_->WakeNeighbours(&rigid);
      rigid.setWorldTransform(transform);
      rigid.setInterpolationWorldTransform(transform);
      break;
  }
  // Bullet's ray tests go through the broadphase bounds, so without this a Raycast made before the
  // next Step would still look for the body in its old place.
  impl_->world.updateSingleAabb(&rigid);
  impl_->FollowOwners(body);
  return true;
}

bool PhysicsWorld::SetKinematic(BodyHandle handle, bool kinematic) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body) return false;
  // Asking for the state it already has changes nothing, so a repeated call does not stop a body
  // in flight.
  if ((body->type == BodyType::Kinematic) != kinematic) impl_->SwitchKinematic(*body, kinematic);
  return true;
}

bool PhysicsWorld::IsKinematic(BodyHandle handle) const {
  const Impl::Body* body = impl_->FindRigid(handle);
  return body && body->type == BodyType::Kinematic;
}

bool PhysicsWorld::SetUseGravity(BodyHandle handle, bool useGravity) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body) return false;
  // Acting only on a real change lets a caller repeat the same setting every step without keeping
  // the body awake.
  if (body->useGravity != useGravity) {
    body->useGravity = useGravity;
    impl_->ApplyGravity(*body);
    if (body->type == BodyType::Dynamic) impl_->Wake(*body);
  }
  return true;
}

bool PhysicsWorld::UsesGravity(BodyHandle handle) const {
  const Impl::Body* body = impl_->FindRigid(handle);
  return body && body->useGravity;
}

bool PhysicsWorld::SetMass(BodyHandle handle, float mass) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body || !std::isfinite(mass)) return false;
  body->mass = std::max(mass, kMinimumMass);
  impl_->ApplyMass(*body);
  // Bullet stores gravity as a force, acceleration times mass, so it must be worked out again
  // after the mass. At 9.81, going from mass 2 to 4 with the old force of 19.62 would halve the
  // fall to 4.905.
  impl_->ApplyGravity(*body);
  return true;
}

float PhysicsWorld::Mass(BodyHandle handle) const {
  const Impl::Body* body = impl_->FindRigid(handle);
  return body ? body->mass : 0.0f;
}

bool PhysicsWorld::SetDrag(BodyHandle handle, float linearDrag, float angularDrag) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body) return false;
  // Bullet's damping is the fraction of speed lost per second, from 0 to 1, while drag is a rate
  // without an upper limit, hence the conversion.
  body->rigid->setDamping(DampingFromDrag(linearDrag), DampingFromDrag(angularDrag));
  return true;
}

bool PhysicsWorld::AddForce(BodyHandle handle, const glm::vec3& force, ForceMode mode) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body || body->type != BodyType::Dynamic || !IsFinite(force)) return false;
  if (mode == ForceMode::Impulse)
    body->rigid->applyCentralImpulse(ToBt(force));
  else
    body->rigid->applyCentralForce(ToBt(force));
  impl_->Wake(*body);
  return true;
}

bool PhysicsWorld::AddTorque(BodyHandle handle, const glm::vec3& torque, ForceMode mode) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body || body->type != BodyType::Dynamic || !IsFinite(torque)) return false;
  if (mode == ForceMode::Impulse)
    body->rigid->applyTorqueImpulse(ToBt(torque));
  else
    body->rigid->applyTorque(ToBt(torque));
  impl_->Wake(*body);
  return true;
}

bool PhysicsWorld::SetLinearVelocity(BodyHandle handle, const glm::vec3& velocity) {
  Impl::Body* body = impl_->FindRigid(handle);
  // A NaN or infinite velocity would spread into the pose at the next step, so it is refused here.
  if (!body || body->type != BodyType::Dynamic || !IsFinite(velocity)) return false;
  body->rigid->setLinearVelocity(ToBt(velocity));
  impl_->Wake(*body);
  return true;
}

bool PhysicsWorld::SetAngularVelocity(BodyHandle handle, const glm::vec3& velocity) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body || body->type != BodyType::Dynamic || !IsFinite(velocity)) return false;
  body->rigid->setAngularVelocity(ToBt(velocity));
  impl_->Wake(*body);
  return true;
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyHandle handle) const {
  const Impl::Body* body = impl_->FindRigid(handle);
  return body ? ToGlm(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyHandle handle) const {
  const Impl::Body* body = impl_->FindRigid(handle);
  return body ? ToGlm(body->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::IsSleeping(BodyHandle handle) const {
  const Impl::Body* body = impl_->FindRigid(handle);
  // Freeze sets this state and UpdateRest puts awake dynamic bodies back to active each step, so
  // the answer follows this folder's rest rules rather than Bullet's own sleeping.
  return body && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

bool PhysicsWorld::WakeUp(BodyHandle handle) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body) return false;
  impl_->Wake(*body);
  return true;
}

std::optional<RayHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, bool includeTriggers) const {
  const float length = glm::length(direction);
  if (!IsFinite(origin) || !std::isfinite(length) || length <= 0.0f ||
      !std::isfinite(maxDistance) || maxDistance <= 0.0f)
    return std::nullopt;
  // With a unit direction, distances along the ray are world units whatever length the caller
  // passed.
  const glm::vec3 unit = direction / length;
  std::optional<RayHit> nearest;
  if (impl_->simulation == Simulation::Model) {
    // The model's boxes stay flat and few: testing each costs less than Bullet's sweep.
    for (std::uint32_t index = 0; index < impl_->bodies.size(); ++index) {
      const Impl::Body& body = impl_->bodies[index];
      if (!body.live || !body.rigid) continue;
      // Each hit shortens the ray for the boxes that follow, so farther ones drop out early.
      const float reach = nearest ? nearest->distance : maxDistance;
      // A ray that passes farther from a box's centre than its half diagonal misses it.
      const glm::vec3 center = ToGlm(body.rigid->getWorldTransform().getOrigin());
      const glm::vec3 closest =
          origin + unit * std::clamp(glm::dot(center - origin, unit), 0.0f, reach);
      // The half diagonal is the radius of the sphere around the box, whatever its rotation: half
      // extents (1, 2, 2) give 3. The squared distances below avoid a square root.
      const float radius = static_cast<float>(body.halfExtents.length());
      if (glm::dot(center - closest, center - closest) > radius * radius) continue;
      const auto hit =
          RayHitsBox(BoxOf(body.rigid->getWorldTransform(), body.halfExtents), origin, unit, reach);
      // The strict comparison keeps the lower slot index when two boxes are hit at the same
      // distance.
      if (hit && (!nearest || hit->distance < nearest->distance))
        nearest = RayHit{impl_->HandleOf(index),
                         origin + unit * hit->distance,
                         hit->normal,
                         hit->distance,
                         {},
                         nullptr};
    }
  }
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * maxDistance);
  btCollisionWorld::ClosestRayResultCallback solidHit(from, to);
  // In the model the callback is left unused and reports no hit, so the result of the loop above
  // stands.
  if (impl_->simulation == Simulation::Full) impl_->world.rayTest(from, to, solidHit);
  if (solidHit.hasHit() && solidHit.m_collisionObject) {
    nearest = RayHit{impl_->HandleOf(solidHit.m_collisionObject),
                     ToGlm(solidHit.m_hitPointWorld),
                     ToGlm(solidHit.m_hitNormalWorld.normalized()),
                     solidHit.m_closestHitFraction * maxDistance,
                     {},
                     nullptr};
  }
  if (includeTriggers) {
    // Triggers have no Bullet object for rayTest to find, so they are tested by hand in both
    // modes. The search starts from the nearest solid hit, which also wins a tie.
    for (std::uint32_t index : impl_->triggers) {
      const Impl::Body& trigger = impl_->bodies[index];
      const float reach = nearest ? nearest->distance : maxDistance;
      const auto hit =
          RayHitsBox(BoxOf(trigger.transform, trigger.halfExtents), origin, unit, reach);
      if (hit && (!nearest || hit->distance < nearest->distance))
        nearest = RayHit{impl_->HandleOf(index),
                         origin + unit * hit->distance,
                         hit->normal,
                         hit->distance,
                         {},
                         nullptr};
    }
  }
  if (nearest) {
    // Tag and user data are looked up once, for the winner, rather than for each candidate that
    // was beaten later.
    const Impl::Body& body = impl_->bodies[nearest->body.index];
    nearest->tag = body.tag;
    nearest->userData = body.userData;
  }
  return nearest;
}

}  // namespace kx::physics
