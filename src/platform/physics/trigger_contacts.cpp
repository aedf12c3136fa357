// Trigger contacts: which triggers touch which solid colliders after a step, reported as
// begin and end events in a stable order.
#include "platform/physics/world_impl.h"

namespace kx::physics {
namespace {

// Contact scans test an awake body again once it has moved this far from its last test.
constexpr btScalar kScanDrift = 0.001f;
constexpr btScalar kScanCosHalfAngle = 0.9999996f;  // cos(0.05°): within 0.1°

}  // namespace

// Carries attached triggers to their owners (all of them, or only those of `owner`).
void PhysicsWorld::Impl::FollowOwners(const Body* movedOwner) {
  for (std::uint32_t index : triggers) {
    Body& trigger = bodies[index];
    const Body* owner = Find(trigger.owner);
    if (!owner || (movedOwner && owner != movedOwner)) continue;
    if (movedOwner || owner->rigid->isActive())
      trigger.transform = owner->rigid->getWorldTransform() * trigger.offset;
    if (movedOwner) trigger.moved = true;
  }
}

// Whether a body may have started or stopped touching a trigger since the last scan: it
// was moved by a call, or it is awake and has gone measurably far from where the last scan
// that tested it found it. (Awake bodies in a pile that barely shift keep their pairs.)
bool PhysicsWorld::Impl::MovedSinceScan(Body& body) {
  if (body.moved) return true;
  if (body.rigid) {
    if (body.type == BodyType::Static || !body.rigid->isActive()) return false;
    return !Near(body.rigid->getWorldTransform(), body.scannedPosition, body.scannedRotation,
                 kScanDrift, kScanCosHalfAngle);
  }
  const Body* owner = Find(body.owner);
  return owner && owner->awake;
}

ContactEvent PhysicsWorld::Impl::MakeEvent(ContactPhase phase, const TouchPair& pair) const {
  const Body& trigger = bodies[pair.trigger.index];
  const Body& other = bodies[pair.other.index];
  ContactEvent event;
  event.phase = phase;
  event.trigger = pair.trigger;
  event.other = pair.other;
  event.triggerTag = trigger.tag;
  event.otherTag = other.tag;
  event.triggerUserData = trigger.userData;
  event.otherUserData = other.userData;
  return event;
}

// A trigger touches a solid collider when their boxes overlap. Only pairs with an awake
// side are tested; the others keep the state they had, so a settled pile of notes costs
// next to nothing.
void PhysicsWorld::Impl::CollectContacts() {
  events.clear();
  bool anyAwake = false;
  for (Body& body : bodies) {
    if (!body.live || !body.rigid) continue;
    body.awake = MovedSinceScan(body);
    if (!body.awake) continue;
    anyAwake = true;
    const btTransform& transform = body.rigid->getWorldTransform();
    body.scannedPosition = transform.getOrigin();
    body.scannedRotation = transform.getRotation();
  }
  for (std::uint32_t index : triggers) {
    Body& trigger = bodies[index];
    trigger.awake = MovedSinceScan(trigger);
    anyAwake = anyAwake || trigger.awake;
  }
  if (!anyAwake) return;  // nothing moved: every pair stays as it was
  tracker.BeginStep([this](const TouchPair& pair) {
    return !bodies[pair.trigger.index].awake && !bodies[pair.other.index].awake;
  });
  awakeSolids.clear();
  sleepingSolids.clear();
  scannedSolids.resize(bodies.size());
  scannedSolidKnown.resize(bodies.size(), 0);
  for (std::uint32_t index = 0; index < bodies.size(); ++index) {
    const Body& body = bodies[index];
    if (!body.live || !body.rigid) continue;
    // Static and frozen bodies do not move unless a call moves them (which makes them awake
    // here): their boxes are measured once until then.
    const bool still = !body.awake && (body.type == BodyType::Static || body.frozen);
    if (still && scannedSolidKnown[index]) {
      sleepingSolids.push_back(scannedSolids[index]);
      continue;
    }
    const OrientedBox box = BoxOf(body.rigid->getWorldTransform(), body.halfExtents);
    const Solid solid{HandleOf(index), box, BoundsOf(box)};
    (body.awake ? awakeSolids : sleepingSolids).push_back(solid);
    scannedSolidKnown[index] = still ? 1 : 0;
    if (still) scannedSolids[index] = solid;
  }
  for (std::uint32_t index : triggers) {
    const Body& trigger = bodies[index];
    const OrientedBox box = BoxOf(trigger.transform, trigger.halfExtents);
    const Aabb bounds = BoundsOf(box);
    const BodyHandle handle = HandleOf(index);
    const auto test = [&](const std::vector<Solid>& solids) {
      for (const Solid& solid : solids) {
        if (solid.handle == trigger.owner || !bounds.Overlaps(solid.bounds)) continue;
        if (BoxesOverlap(box, solid.box)) tracker.Touch(handle, solid.handle);
      }
    };
    test(awakeSolids);
    if (trigger.awake) test(sleepingSolids);
  }
  tracker.Finish(
      [this](const TouchPair& pair) { events.push_back(MakeEvent(ContactPhase::Begin, pair)); },
      [this](const TouchPair& pair) { events.push_back(MakeEvent(ContactPhase::End, pair)); });
  for (Body& body : bodies) body.moved = false;
}

}  // namespace kx::physics
