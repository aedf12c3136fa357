#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "platform/log/log.h"
#include "platform/physics/box_math.h"
#include "platform/physics/contact_tracker.h"

namespace kx::physics {
namespace {

// Collision groups of Bullet's broadphase: statics never pair with statics.
constexpr int kMovingGroup = 1;  // dynamic and kinematic bodies
constexpr int kStaticGroup = 2;  // floors and walls
constexpr int kMovingMask = kMovingGroup | kStaticGroup;
constexpr int kStaticMask = kMovingGroup;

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

// Contact scans test an awake body again once it has moved this far from its last test.
constexpr btScalar kScanDrift = 0.001f;
constexpr btScalar kScanCosHalfAngle = 0.9999996f;  // cos(0.05°): within 0.1°

constexpr float kMinimumHalfExtent = 0.001f;
constexpr float kMinimumMass = 0.0001f;

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

btTransform ToBt(const Pose& pose) {
  const glm::quat q = glm::normalize(pose.rotation);
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(pose.position));
}

Pose ToPose(const btTransform& transform) {
  const btQuaternion q = transform.getRotation();
  return Pose{ToGlm(transform.getOrigin()), glm::quat(q.w(), q.x(), q.y(), q.z())};
}

OrientedBox BoxOf(const btTransform& transform, const btVector3& halfExtents) {
  OrientedBox box;
  box.center = ToGlm(transform.getOrigin());
  for (int axis = 0; axis < 3; ++axis) box.axes[axis] = ToGlm(transform.getBasis().getColumn(axis));
  box.halfExtents = ToGlm(halfExtents);
  return box;
}

bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bullet's damping is the fraction of speed lost per second; drag is a decay rate.
btScalar DampingFromDrag(float drag) {
  return static_cast<btScalar>(1.0 - std::exp(-static_cast<double>(std::max(drag, 0.0f))));
}

// Bullet joins bodies into one simulation island when their bounds merely overlap; here
// only bodies with contact points between them share one. Notes strewn on the floor make
// many small islands instead of one big one, which the solver gets through faster.
class ContactIslandManager : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int islands = 0;
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* object = objects[i];
      if (!object->isStaticOrKinematicObject()) object->setIslandTag(islands++);
      object->setCompanionId(-1);
      object->setHitFraction(1);
    }
    initUnionFind(islands);
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
      const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
      const btCollisionObject* a = manifold->getBody0();
      const btCollisionObject* b = manifold->getBody1();
      if (manifold->getNumContacts() > 0 && a->mergesSimulationIslands() &&
          b->mergesSimulationIslands())
        getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
  }
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // The base made its own manager with Bullet's allocator; it goes the same way.
    if (m_ownsIslandManager) {
      m_islandManager->~btSimulationIslandManager();
      btAlignedFree(m_islandManager);
    }
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
  }

  // The contacts Bullet predicts for swept bodies live in the dispatcher until the start of
  // the next step, outside the broadphase pairs whose contacts go with a removed body: left
  // there, they would name it after it is freed. They go with it.
  void removeRigidBody(btRigidBody* body) override {
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
      btPersistentManifold* manifold = m_predictiveManifolds[i];
      if (manifold->getBody0() != body && manifold->getBody1() != body) continue;
      m_dispatcher1->releaseManifold(manifold);
      m_predictiveManifolds.removeAtIndex(i);
    }
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }

 private:
  ContactIslandManager islands_;
};

// Bullet keeps pools of contact manifolds and collision algorithms, 4,096 of each by default
// (4.4 MiB held for the whole run). A floor's piles need a few hundred; past the pool Bullet
// takes more from the heap, so a smaller pool changes nothing but the memory held.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  // Where a dynamic body is in coming to rest.
  enum class Rest : std::uint8_t {
    Moving,   // set moving by a call, or it left its rest pose: wakes what it touches
    Nudged,   // woken by something next to it; becomes Moving if it leaves its rest pose
    Resting,  // has stayed put for a whole window: falls asleep
  };

  // One slot of the body table. Solid bodies (dynamic, kinematic, static) are Bullet rigid
  // bodies; triggers are only a box and a pose, tested by CollectContacts.
  struct Body {
    std::uint32_t generation = 1;
    bool live = false;
    BodyType type = BodyType::Static;
    btVector3 halfExtents{0.5f, 0.5f, 0.5f};
    std::string tag;
    void* userData = nullptr;
    // Moved by a call since the last contact scan (static bodies and triggers are otherwise
    // never tested against sleeping colliders).
    bool moved = false;
    bool awake = false;  // during a contact scan: may have changed its trigger contacts
    btVector3 scannedPosition{0, 0, 0};  // where the last contact scan that tested it was
    btQuaternion scannedRotation = btQuaternion::getIdentity();

    // Solid bodies.
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btRigidBody> rigid;
    float mass = 0.0f;
    bool useGravity = true;
    // Rest detection of dynamic bodies (see kRestSeconds).
    btVector3 restPosition{0, 0, 0};
    btQuaternion restRotation = btQuaternion::getIdentity();
    float restSeconds = 0.0f;  // since the rest pose was taken
    Rest rest = Rest::Moving;
    btVector3 nudgedPosition{0, 0, 0};  // where a nudge found it
    btQuaternion nudgedRotation = btQuaternion::getIdentity();
    bool frozen = false;  // asleep, and static to Bullet until woken (see Freeze)

    // Triggers.
    btTransform transform = btTransform::getIdentity();  // world pose
    BodyHandle owner;                                    // followed body, if any
    btTransform offset = btTransform::getIdentity();     // pose relative to the owner

    bool IsRigid() const { return type == BodyType::Dynamic || type == BodyType::Kinematic; }
    const btTransform& WorldTransform() const {
      return rigid ? rigid->getWorldTransform() : transform;
    }
  };

  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  glm::vec3 gravity = kDefaultGravity;

  std::vector<Body> bodies;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> triggers;  // slot indices of live triggers, in creation order
  std::size_t liveCount = 0;

  ContactTracker tracker;
  std::vector<ContactEvent> events;
  // Scratch of the contact scan, kept to spare the allocator.
  struct Solid {
    BodyHandle handle;
    OrientedBox box;
    Aabb bounds;
  };
  std::vector<Solid> awakeSolids;
  std::vector<Solid> sleepingSolids;
  // Scratch of WakeNeighbours: who lies on whom, and who was woken.
  struct Support {
    Body* below;
    Body* above;
  };
  std::vector<Support> supports;
  std::vector<Body*> woken;

  Impl() {
    world.setGravity(ToBt(gravity));
    // Sleeping bodies keep their bounds; whatever moves refreshes its own.
    world.setForceUpdateAllAabbs(false);
    // Two friction directions, kept from step to step: without them a pile of notes creeps
    // apart for many seconds and never falls asleep.
    world.getSolverInfo().m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    // Bullet's default lets a swept body sink 0.04 units before its sweep counts: four times
    // a note's thickness, so a falling note went straight through one lying below.
    world.getDispatchInfo().m_allowedCcdPenetration = 0.001f;
  }

  ~Impl() {
    // Bullet's world must not outlive its objects' removal, nor the objects their shapes.
    for (Body& body : bodies)
      if (body.live && body.rigid) world.removeRigidBody(body.rigid.get());
  }

  Body* Find(BodyHandle handle) {
    if (handle.IsEmpty() || handle.index >= bodies.size()) return nullptr;
    Body& body = bodies[handle.index];
    return body.live && body.generation == handle.generation ? &body : nullptr;
  }
  const Body* Find(BodyHandle handle) const { return const_cast<Impl*>(this)->Find(handle); }
  Body* FindRigid(BodyHandle handle) {
    Body* body = Find(handle);
    return body && body->IsRigid() ? body : nullptr;
  }
  const Body* FindRigid(BodyHandle handle) const {
    return const_cast<Impl*>(this)->FindRigid(handle);
  }

  BodyHandle HandleOf(std::uint32_t index) const { return {index, bodies[index].generation}; }
  BodyHandle HandleOf(const btCollisionObject* object) const {
    return HandleOf(static_cast<std::uint32_t>(object->getUserIndex()));
  }
  // The live solid body a contact names, or nullptr when its slot no longer holds that
  // object (so a stale contact can never reach a freed or reused slot).
  Body* SolidOf(const btCollisionObject* object) {
    const auto index = static_cast<std::uint32_t>(object->getUserIndex());
    if (index >= bodies.size()) return nullptr;
    Body& body = bodies[index];
    return body.live && body.rigid.get() == object ? &body : nullptr;
  }

  std::uint32_t TakeSlot() {
    if (!freeSlots.empty()) {
      const std::uint32_t index = freeSlots.back();
      freeSlots.pop_back();
      return index;
    }
    bodies.emplace_back();
    return static_cast<std::uint32_t>(bodies.size() - 1);
  }

  // --- rigid bodies ----------------------------------------------------------------------

  void ApplyGravity(Body& body) {
    body.rigid->setGravity(body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
  }

  void ApplyMass(Body& body) {
    if (body.type == BodyType::Kinematic || body.frozen) {
      // Kinematic and frozen bodies must not give way in the solver: zero inverse mass.
      body.rigid->setMassProps(0, btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      body.shape->calculateLocalInertia(body.mass, inertia);
      body.rigid->setMassProps(body.mass, inertia);
    }
    body.rigid->updateInertiaTensor();
  }

  void MakeRigid(Body& body, std::uint32_t index, const BodyDesc& desc) {
    const bool isStatic = desc.type == BodyType::Static;
    body.shape = std::make_unique<btBoxShape>(body.halfExtents);
    btVector3 inertia(0, 0, 0);
    if (!isStatic) body.shape->calculateLocalInertia(body.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(isStatic ? 0 : body.mass, nullptr,
                                                  body.shape.get(), inertia);
    info.m_startWorldTransform = ToBt(desc.pose);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = DampingFromDrag(desc.linearDrag);
    info.m_angularDamping = DampingFromDrag(desc.angularDrag);
    body.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *body.rigid;
    rigid.setUserIndex(static_cast<int>(index));  // how Bullet's answers lead back to the slot
    if (isStatic) {
      world.addRigidBody(&rigid, kStaticGroup, kStaticMask);
      return;
    }
    // Gravity is ours to set per body; the world must not overwrite it when adding.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A thin note moves farther in one step than it is thick: sweep it.
    const btScalar thinnest = body.halfExtents[body.halfExtents.minAxis()];
    rigid.setCcdMotionThreshold(thinnest);
    rigid.setCcdSweptSphereRadius(thinnest * 0.8f);
    // Added as dynamic so that Bullet lists it among its moving bodies; a kinematic body is
    // switched right after, the same way SetKinematic does it at run time.
    world.addRigidBody(&rigid, kMovingGroup, kMovingMask);
    ApplyGravity(body);
    if (desc.type == BodyType::Kinematic) SwitchKinematic(body, true);
  }

  void SwitchKinematic(Body& body, bool kinematic) {
    btRigidBody& rigid = *body.rigid;
    int flags = rigid.getCollisionFlags();
    if (kinematic)
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
      flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    body.type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    ApplyMass(body);
    ApplyGravity(body);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.clearForces();
    // A kinematic body's velocity is read from its last move; start it from here.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    Wake(body);
  }

  // --- sleeping ---------------------------------------------------------------------------

  void TakeRestPose(Body& body) {
    const btTransform& transform = body.rigid->getWorldTransform();
    body.restPosition = transform.getOrigin();
    body.restRotation = transform.getRotation();
    body.restSeconds = 0.0f;
  }

  static bool Near(const btTransform& transform, const btVector3& position,
                   const btQuaternion& rotation, btScalar drift, btScalar cosHalfAngle) {
    return (transform.getOrigin() - position).length2() <= drift * drift &&
           std::abs(transform.getRotation().dot(rotation)) >= cosHalfAngle;
  }

  // A rest window that counts `alreadyRested` seconds from the start.
  void StartRestWindow(Body& body, Rest state, float alreadyRested) {
    TakeRestPose(body);
    body.restSeconds = alreadyRested;
    body.rest = state;
  }
  void RestartRest(Body& body) { StartRestWindow(body, Rest::Moving, 0.0f); }

  // Sleeping is ours, body by body: a dynamic body that has rested a whole window is frozen,
  // static to Bullet until something wakes it. Bullet's own sleeping works on islands of
  // bodies in contact, so one note landing on a pile would wake and solve the whole pile, and
  // the pile would sleep again only when every note in it rested at once; frozen, the pile
  // holds still and only what a moving body touches thaws (UnfreezeTouched), and thaws its
  // own neighbours only if it moves in turn.
  void Freeze(Body& body) {
    body.frozen = true;
    ApplyMass(body);
    body.rigid->setLinearVelocity(btVector3(0, 0, 0));
    body.rigid->setAngularVelocity(btVector3(0, 0, 0));
    body.rigid->setActivationState(ISLAND_SLEEPING);
  }

  void Unfreeze(Body& body) {
    if (body.frozen) {
      body.frozen = false;
      ApplyMass(body);
      ApplyGravity(body);
    }
    body.rigid->activate(true);
  }

  // Every wake-up a caller asks for starts a fresh rest window, so a body set moving from a
  // resting pose does not fall straight back asleep.
  void Wake(Body& body) {
    Unfreeze(body);
    RestartRest(body);
  }

  // Woken by something else moving: a short rest window, long enough to notice that it has
  // lost its support and falls, short enough that a note settling on a pile lets the pile
  // fall asleep again soon after it rests itself.
  void WakeForAWhile(Body& body) {
    Unfreeze(body);
    StartRestWindow(body, Rest::Nudged, kRestSeconds - kNudgedSeconds);
    body.nudgedPosition = body.restPosition;
    body.nudgedRotation = body.restRotation;
  }

  // Moving bodies: kinematic ones moved since the last step, and dynamic ones set moving or
  // off their rest pose.
  bool IsMoving(const Body& body) const {
    if (body.type == BodyType::Kinematic) return body.moved;
    return body.type == BodyType::Dynamic && !body.frozen && body.rest == Rest::Moving &&
           body.rigid->isActive();
  }

  // A moving body pushes what it touches only while it actually goes somewhere: one that
  // has come to a stop but not yet rested a whole window lies on its neighbours like a
  // sleeping one, and thawing them again and again would keep a pile around every
  // settling note awake.
  bool Disturbs(const Body& body) const {
    if (!IsMoving(body)) return false;
    if (body.type == BodyType::Kinematic) return true;
    const btRigidBody& rigid = *body.rigid;
    const btScalar reach = body.halfExtents.length();
    return rigid.getLinearVelocity().length2() > kStillSpeed * kStillSpeed ||
           rigid.getAngularVelocity().length2() * reach * reach > kStillSpeed * kStillSpeed;
  }

  // Wakes frozen bodies that have contact points with a moving body.
  void UnfreezeTouched() {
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
  void UpdateRest(float seconds) {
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
  static bool LiesOn(const btPersistentManifold& manifold, const btVector3& up,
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
  void WakeNeighbours(const btCollisionObject* object) {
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

  // --- triggers -----------------------------------------------------------------------------

  // Carries attached triggers to their owners (all of them, or only those of `owner`).
  void FollowOwners(const Body* movedOwner = nullptr) {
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
  bool MovedSinceScan(Body& body) {
    if (body.moved) return true;
    if (body.rigid) {
      if (body.type == BodyType::Static || !body.rigid->isActive()) return false;
      return !Near(body.rigid->getWorldTransform(), body.scannedPosition, body.scannedRotation,
                   kScanDrift, kScanCosHalfAngle);
    }
    const Body* owner = Find(body.owner);
    return owner && owner->awake;
  }

  ContactEvent MakeEvent(ContactPhase phase, const TouchPair& pair) const {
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
  void CollectContacts() {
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
    for (std::uint32_t index = 0; index < bodies.size(); ++index) {
      const Body& body = bodies[index];
      if (!body.live || !body.rigid) continue;
      const OrientedBox box = BoxOf(body.rigid->getWorldTransform(), body.halfExtents);
      (body.awake ? awakeSolids : sleepingSolids).push_back({HandleOf(index), box, BoundsOf(box)});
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
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!IsFinite(gravity)) return;
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBt(gravity));
  for (Impl::Body& body : impl_->bodies) {
    if (!body.live || !body.IsRigid()) continue;
    impl_->ApplyGravity(body);
    if (body.useGravity && body.type == BodyType::Dynamic) impl_->Wake(body);
  }
}

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::Step(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
  // No sub-steps: exactly one step of `seconds`, whatever the clock did.
  impl_->world.stepSimulation(seconds, 0, seconds);
  impl_->UnfreezeTouched();
  impl_->UpdateRest(seconds);
  impl_->FollowOwners();
  impl_->CollectContacts();
}

std::span<const ContactEvent> PhysicsWorld::ContactEvents() const { return impl_->events; }

BodyHandle PhysicsWorld::CreateBody(const BodyDesc& desc) {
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
      if (owner && owner->rigid) {
        body.owner = desc.attachTo;
        body.offset = body.transform;
        body.transform = owner->rigid->getWorldTransform() * body.offset;
      } else {
        log::Error("physics: a trigger was attached to a missing body; it stays where it is");
      }
    }
    impl_->triggers.push_back(index);
  } else {
    impl_->MakeRigid(body, index, desc);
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
  body->rigid.reset();
  body->shape.reset();
  body->live = false;
  body->tag.clear();
  body->userData = nullptr;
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
      impl_->WakeNeighbours(&rigid);
      rigid.setWorldTransform(transform);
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
  impl_->world.updateSingleAabb(&rigid);
  impl_->FollowOwners(body);
  return true;
}

bool PhysicsWorld::SetKinematic(BodyHandle handle, bool kinematic) {
  Impl::Body* body = impl_->FindRigid(handle);
  if (!body) return false;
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
  const glm::vec3 unit = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * maxDistance);
  btCollisionWorld::ClosestRayResultCallback solidHit(from, to);
  impl_->world.rayTest(from, to, solidHit);

  std::optional<RayHit> nearest;
  if (solidHit.hasHit() && solidHit.m_collisionObject) {
    nearest = RayHit{impl_->HandleOf(solidHit.m_collisionObject),
                     ToGlm(solidHit.m_hitPointWorld),
                     ToGlm(solidHit.m_hitNormalWorld.normalized()),
                     solidHit.m_closestHitFraction * maxDistance,
                     {},
                     nullptr};
  }
  if (includeTriggers) {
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
    const Impl::Body& body = impl_->bodies[nearest->body.index];
    nearest->tag = body.tag;
    nearest->userData = body.userData;
  }
  return nearest;
}

}  // namespace kx::physics
