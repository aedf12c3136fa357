// When a dynamic body rests, freezes and wakes again, and which neighbours a move wakes.
#include <algorithm>
#include <cmath>

#include "platform/physics/world_impl.h"

namespace kx::physics {
namespace {

// Resting: a dynamic body whose pose stays within this distance (units) and angle for this
// long falls asleep. Poses rather than speeds, because thin notes in a pile rock with short
// spikes of speed while going nowhere, which would keep a whole pile awake.
constexpr btScalar kRestDrift = 0.02f;
constexpr btScalar kRestCosHalfAngle = 0.99863f;  // cos(3°): within 6° of the rest pose
constexpr float kRestSeconds = 0.5f;
// A body woken because something next to it moved rests this long before it may sleep
// again: longer than anything thrown or falling under gravity stays within kRestDrift of one
// height (2·sqrt(2·drift/g) ≈ 0.13 s), so a body that lost its support always falls. It
// counts as moving itself (waking its own neighbours) only once it has gone this far from
// where the nudge found it.
constexpr float kNudgedSeconds = 0.16f;
constexpr btScalar kNudgedDrift = 0.06f;
constexpr btScalar kNudgedCosHalfAngle = 0.99144f;  // cos(7.5°): within 15°

// A moving body slower than this (units/s, at its far corners when it turns) has stopped
// pushing what it lies on: less than a millimetre a step.
constexpr btScalar kStillSpeed = 0.05f;

// A contact whose normal is within 60° of the vertical is one body lying on another.
constexpr btScalar kSupportCos = 0.5f;

}  // namespace

void PhysicsWorld::Impl::TakeRestPose(Body& body) {
  const btTransform& transform = body.rigid->getWorldTransform();
  body.restPosition = transform.getOrigin();
  body.restRotation = transform.getRotation();
  body.restSeconds = 0.0f;
}

bool PhysicsWorld::Impl::Near(const btTransform& transform, const btVector3& position,
                              const btQuaternion& rotation, btScalar drift, btScalar cosHalfAngle) {
  return (transform.getOrigin() - position).length2() <= drift * drift &&
         std::abs(transform.getRotation().dot(rotation)) >= cosHalfAngle;
}

// A rest window that counts `alreadyRested` seconds from the start.
void PhysicsWorld::Impl::StartRestWindow(Body& body, Rest state, float alreadyRested) {
  TakeRestPose(body);
  body.restSeconds = alreadyRested;
  body.rest = state;
}
void PhysicsWorld::Impl::RestartRest(Body& body) { StartRestWindow(body, Rest::Moving, 0.0f); }

// Sleeping is ours, body by body: a dynamic body that has rested a whole window is frozen,
// static to Bullet until something wakes it. Bullet's own sleeping works on islands of
// bodies in contact, so one note landing on a pile would wake and solve the whole pile, and
// the pile would sleep again only when every note in it rested at once; frozen, the pile
// holds still and only what a moving body touches thaws (UnfreezeTouched), and thaws its
// own neighbours only if it moves in turn.
void PhysicsWorld::Impl::Freeze(Body& body) {
  body.frozen = true;
  ApplyMass(body);
  body.rigid->setLinearVelocity(btVector3(0, 0, 0));
  body.rigid->setAngularVelocity(btVector3(0, 0, 0));
  body.rigid->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::Unfreeze(Body& body) {
  if (body.frozen) {
    body.frozen = false;
    ApplyMass(body);
    ApplyGravity(body);
  }
  body.rigid->activate(true);
}

// Every wake-up a caller asks for starts a fresh rest window, so a body set moving from a
// resting pose does not fall straight back asleep.
void PhysicsWorld::Impl::Wake(Body& body) {
  Unfreeze(body);
  RestartRest(body);
}

// Woken by something else moving: a short rest window, long enough to notice that it has
// lost its support and falls, short enough that a note settling on a pile lets the pile
// fall asleep again soon after it rests itself.
void PhysicsWorld::Impl::WakeForAWhile(Body& body) {
  Unfreeze(body);
  StartRestWindow(body, Rest::Nudged, kRestSeconds - kNudgedSeconds);
  body.nudgedPosition = body.restPosition;
  body.nudgedRotation = body.restRotation;
}

// Moving bodies: kinematic ones moved since the last step, and dynamic ones set moving or
// off their rest pose.
bool PhysicsWorld::Impl::IsMoving(const Body& body) const {
  if (body.type == BodyType::Kinematic) return body.moved;
  return body.type == BodyType::Dynamic && !body.frozen && body.rest == Rest::Moving &&
         body.rigid->isActive();
}

// A moving body pushes what it touches only while it actually goes somewhere: one that
// has come to a stop but not yet rested a whole window lies on its neighbours like a
// sleeping one, and thawing them again and again would keep a pile around every
// settling note awake.
bool PhysicsWorld::Impl::Disturbs(const Body& body) const {
  if (!IsMoving(body)) return false;
  if (body.type == BodyType::Kinematic) return true;
  const btRigidBody& rigid = *body.rigid;
  const btScalar reach = body.halfExtents.length();
  return rigid.getLinearVelocity().length2() > kStillSpeed * kStillSpeed ||
         rigid.getAngularVelocity().length2() * reach * reach > kStillSpeed * kStillSpeed;
}

// Wakes frozen bodies that have contact points with a moving body.
void PhysicsWorld::Impl::UnfreezeTouched() {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    Body* a = SolidOf(manifold->getBody0());
    Body* b = SolidOf(manifold->getBody1());
    if (!a || !b) continue;
    if (a->frozen && Disturbs(*b))
      WakeForAWhile(*a);
    else if (b->frozen && Disturbs(*a))
      WakeForAWhile(*b);
  }
}

// Freezes the dynamic bodies that have rested a whole window and keeps the others awake.
void PhysicsWorld::Impl::UpdateRest(float seconds) {
  for (Body& body : bodies) {
    if (!body.live || body.type != BodyType::Dynamic || body.frozen) continue;
    btRigidBody& rigid = *body.rigid;
    const btTransform& transform = rigid.getWorldTransform();
    body.restSeconds += seconds;
    if (Near(transform, body.restPosition, body.restRotation, kRestDrift, kRestCosHalfAngle)) {
      if (body.restSeconds >= kRestSeconds) body.rest = Rest::Resting;
    } else if (body.rest == Rest::Nudged &&
               Near(transform, body.nudgedPosition, body.nudgedRotation, kNudgedDrift,
                    kNudgedCosHalfAngle)) {
      // Settling after a nudge: a pile thawed out shifts a little; that alone must not
      // wake its neighbours too, or one landing note would thaw the whole pile.
      StartRestWindow(body, Rest::Nudged, kRestSeconds - kNudgedSeconds);
    } else {
      // Leaving the tolerance only after a whole window is a creep slower than the
      // tolerance allows: still resting, measured again from here.
      const bool creep = body.rest == Rest::Resting && body.restSeconds >= kRestSeconds;
      TakeRestPose(body);
      if (!creep) body.rest = Rest::Moving;
    }
    if (body.rest == Rest::Resting) {
      Freeze(body);
    } else {
      // Bullet's own sleeping (by speed, by whole islands) stays out of the way.
      rigid.setActivationState(ACTIVE_TAG);
      rigid.setDeactivationTime(0);
    }
  }
}

// Whether a contact is one body lying on the other (its normal within 60° of the
// vertical), and which lies on which.
bool PhysicsWorld::Impl::LiesOn(const btPersistentManifold& manifold, const btVector3& up,
                                const btCollisionObject** below, const btCollisionObject** above) {
  if (std::abs(manifold.getContactPoint(0).m_normalWorldOnB.dot(up)) < kSupportCos) return false;
  const btCollisionObject* first = manifold.getBody0();
  const btCollisionObject* second = manifold.getBody1();
  const bool firstAbove =
      (first->getWorldTransform().getOrigin() - second->getWorldTransform().getOrigin()).dot(up) >
      0;
  *below = firstAbove ? second : first;
  *above = firstAbove ? first : second;
  return true;
}

// Wakes the dynamic bodies that may lose their support as `object` moves or vanishes: those
// with contact points on it, except the ones it lay on, and, up the pile from those, every
// dynamic body lying on one that was woken (a stack standing on it would otherwise hang in
// the air, its lower notes falling away before they count as moving). Bodies whose bounds
// merely overlap it, and the ones under it, keep their support and sleep on.
void PhysicsWorld::Impl::WakeNeighbours(const btCollisionObject* object) {
  if (simulation == Simulation::Model) {
    // The model has no contact points: it knows what lies on what.
    if (const Body* body = SolidOf(object)) ModelDropRiders(*body);
    return;
  }
  const btVector3 up =
      gravity == glm::vec3(0.0f) ? btVector3(0, 1, 0) : -ToBt(glm::normalize(gravity));
  supports.clear();
  woken.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* below = nullptr;
    const btCollisionObject* above = nullptr;
    const bool lies = LiesOn(*manifold, up, &below, &above);
    if (manifold->getBody0() == object || manifold->getBody1() == object) {
      if (lies && below != object) continue;  // what it lay on
      Body* neighbour =
          SolidOf(manifold->getBody0() == object ? manifold->getBody1() : manifold->getBody0());
      if (neighbour && neighbour->type == BodyType::Dynamic) {
        WakeForAWhile(*neighbour);
        woken.push_back(neighbour);
      }
      continue;
    }
    if (!lies) continue;
    Body* lower = SolidOf(below);
    Body* upper = SolidOf(above);
    if (lower && upper) supports.push_back({lower, upper});
  }
  for (std::size_t next = 0; next < woken.size(); ++next) {
    for (const Support& support : supports) {
      Body* rider = support.above;
      if (support.below != woken[next] || rider->type != BodyType::Dynamic ||
          std::find(woken.begin(), woken.end(), rider) != woken.end())
        continue;
      WakeForAWhile(*rider);
      woken.push_back(rider);
    }
  }
}

}  // namespace kx::physics
