// PhysicsWorld's inside, shared by the files that make it up (private to the physics folder):
//   physics_world.cpp     the body table and the calls of PhysicsWorld;
//   sleep_policy.cpp      when a dynamic body rests, freezes and wakes, and whom a move wakes;
//   trigger_contacts.cpp  which triggers touch which solids, as begin and end events;
//   floor_model.cpp       the floor model that moves dynamic bodies instead of Bullet's
//                         solver where no one watches (Simulation::Model).
// Bullet's own types are visible here and nowhere above the physics folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/box_math.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"

namespace kx::physics {

// Collision groups of Bullet's broadphase: statics never pair with statics.
inline constexpr int kMovingGroup = 1;  // dynamic and kinematic bodies
inline constexpr int kStaticGroup = 2;  // floors and walls
inline constexpr int kMovingMask = kMovingGroup | kStaticGroup;
inline constexpr int kStaticMask = kMovingGroup;

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

inline btTransform ToBt(const Pose& pose) {
  const glm::quat q = glm::normalize(pose.rotation);
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(pose.position));
}

inline Pose ToPose(const btTransform& transform) {
  const btQuaternion q = transform.getRotation();
  return Pose{ToGlm(transform.getOrigin()), glm::quat(q.w(), q.x(), q.y(), q.z())};
}

inline OrientedBox BoxOf(const btTransform& transform, const btVector3& halfExtents) {
  OrientedBox box;
  box.center = ToGlm(transform.getOrigin());
  for (int axis = 0; axis < 3; ++axis) box.axes[axis] = ToGlm(transform.getBasis().getColumn(axis));
  box.halfExtents = ToGlm(halfExtents);
  return box;
}

inline bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bullet's damping is the fraction of speed lost per second; drag is a decay rate.
inline btScalar DampingFromDrag(float drag) {
  return static_cast<btScalar>(1.0 - std::exp(-static_cast<double>(std::max(drag, 0.0f))));
}

// Bullet joins bodies into one simulation island when their bounds merely overlap; here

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
inline btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

// A box as seen from above: a parallelogram in the ground plane (x, z) and its height span.
struct Footprint {
  glm::vec2 center{0.0f};
  glm::vec2 halfA{0.0f};  // half edges, in the ground plane
  glm::vec2 halfB{0.0f};
  float bottom = 0.0f;
  float top = 0.0f;
};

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
    // The floor model (Simulation::Model): what a dynamic body lies on while it lies.
    BodyHandle support;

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
  Simulation simulation = Simulation::Full;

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
  // The boxes of static and frozen bodies as the last scan measured them, by slot, and
  // whether each is still right (a body that woke or was moved is measured again; a slot's
  // new body starts awake, since it was moved by its creation).
  std::vector<Solid> scannedSolids;
  std::vector<char> scannedSolidKnown;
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

  // --- sleeping (sleep_policy.cpp) -------------------------------------------------------
  void TakeRestPose(Body& body);
  static bool Near(const btTransform& transform, const btVector3& position,
                   const btQuaternion& rotation, btScalar drift, btScalar cosHalfAngle);
  void StartRestWindow(Body& body, Rest state, float alreadyRested);
  void RestartRest(Body& body);
  void Freeze(Body& body);
  void Unfreeze(Body& body);
  void Wake(Body& body);
  void WakeForAWhile(Body& body);
  bool IsMoving(const Body& body) const;
  bool Disturbs(const Body& body) const;
  void UnfreezeTouched();
  void UpdateRest(float seconds);
  static bool LiesOn(const btPersistentManifold& manifold, const btVector3& up,
                     const btCollisionObject** below, const btCollisionObject** above);
  void WakeNeighbours(const btCollisionObject* object);

  // --- triggers (trigger_contacts.cpp) ---------------------------------------------------
  void FollowOwners(const Body* movedOwner = nullptr);
  bool MovedSinceScan(Body& body);
  ContactEvent MakeEvent(ContactPhase phase, const TouchPair& pair) const;
  void CollectContacts();

  // --- the floor model (floor_model.cpp) -------------------------------------------------
  // One step of every awake dynamic body through the model, in place of Bullet's.
  void ModelStep(float seconds);
  // Scratch of ModelStep: the bodies that may carry others, and every body's footprint (by
  // slot), kept to spare the allocator.
  std::vector<std::uint32_t> modelCarriers;
  std::vector<Footprint> modelPrints;
  // Whether modelPrints holds the body's footprint as it is: cleared whenever a call may have
  // moved it (Body::moved covers the calls; a slot taken by a new body starts unknown).
  std::vector<char> modelPrintKnown;
  // Sets falling the bodies that lay on `gone` (moved, switched or about to be destroyed),
  // and those that lay on them.
  void ModelDropRiders(const Body& gone);
};

}  // namespace kx::physics
