// The floor model: how dynamic bodies move where no one watches them (Simulation::Model).
//
// A thrown note flies flat under gravity, drag and the push it was given, lands on the
// highest thing below its middle (the floor, a rail's top, a note lying there), loses the
// speed the landing's friction takes, then slides and spins out under friction; the rails
// stop it. Bodies stay as flat as they were thrown (the wallet's throw turns them about the
// vertical only), so a note is a rectangle seen from above, and a pile is notes lying on
// notes, each one higher than what it lies on, so a ray from above finds the top one.
// Resting and sleeping are the same as under Bullet (sleep_policy.cpp: UpdateRest), and so
// are trigger contacts (trigger_contacts.cpp), which see the poses this model leaves. Bullet
// only keeps the bodies: ray picks test the boxes themselves (PhysicsWorld::Raycast).
#include <algorithm>
#include <cmath>

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include "platform/physics/world_impl.h"

namespace kx::physics {
namespace {

// A support counts when its top is at most this far above the body's bottom before the
// step (units): a note thickness is 0.02, so a note lying beside another is not lifted onto
// it, while a body sinking by rounding still finds what it lies on.
constexpr float kStepUp = 0.005f;
// The part of a body's footprint (around its middle) that must be over a support for it to
// lie there; over less it tips off, as a note hanging over an edge does.
constexpr float kBalanceShare = 0.5f;

Footprint FootprintOf(const btTransform& transform, const btVector3& halfExtents) {
  const btMatrix3x3& basis = transform.getBasis();
  // The axis nearest the vertical is the box's height; the other two span its footprint.
  int up = 0;
  float height = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float y = std::abs(static_cast<float>(basis.getColumn(axis).y()));
    height += y * static_cast<float>(halfExtents[axis]);
    if (y > std::abs(static_cast<float>(basis.getColumn(up).y()))) up = axis;
  }
  const int a = (up + 1) % 3;
  const int b = (up + 2) % 3;
  const btVector3 axisA = basis.getColumn(a) * halfExtents[a];
  const btVector3 axisB = basis.getColumn(b) * halfExtents[b];
  const btVector3& origin = transform.getOrigin();
  Footprint print;
  print.center = {origin.x(), origin.z()};
  print.halfA = {axisA.x(), axisA.z()};
  print.halfB = {axisB.x(), axisB.z()};
  print.bottom = static_cast<float>(origin.y()) - height;
  print.top = static_cast<float>(origin.y()) + height;
  return print;
}

float Cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// Whether two footprints share area (separating axes: the normals of their four edges).
bool Overlap(const Footprint& p, const Footprint& q) {
  const glm::vec2 offset = q.center - p.center;
  // Farther apart than their corners reach: no need for the edges.
  const float reach =
      glm::length(p.halfA) + glm::length(p.halfB) + glm::length(q.halfA) + glm::length(q.halfB);
  if (glm::dot(offset, offset) > reach * reach) return false;
  for (const glm::vec2& edge : {p.halfA, p.halfB, q.halfA, q.halfB}) {
    if (glm::dot(edge, edge) < 1e-12f) continue;
    const float reachP = std::abs(Cross(edge, p.halfA)) + std::abs(Cross(edge, p.halfB));
    const float reachQ = std::abs(Cross(edge, q.halfA)) + std::abs(Cross(edge, q.halfB));
    if (std::abs(Cross(edge, offset)) > reachP + reachQ) return false;
  }
  return true;
}

Footprint Shrunk(Footprint print, float share) {
  print.halfA *= share;
  print.halfB *= share;
  return print;
}

// Takes `amount` off the length of v, stopping at zero.
glm::vec2 Slowed(const glm::vec2& v, float amount) {
  const float speed = glm::length(v);
  return speed <= amount ? glm::vec2(0.0f) : v * ((speed - amount) / speed);
}

}  // namespace

void PhysicsWorld::Impl::ModelStep(float seconds) {
  // Who may carry a body: every solid body that is not itself on its way (statics, frozen
  // and lying bodies). Kinematic bodies are notes carried by code: nothing lands on those.
  modelCarriers.clear();
  modelPrints.resize(bodies.size());
  modelPrintKnown.resize(bodies.size(), 0);
  bool anyMoving = false;
  for (std::uint32_t index = 0; index < bodies.size(); ++index) {
    const Body& body = bodies[index];
    // Moved by a call (or new in its slot) since the last step: measured again.
    if (body.moved) modelPrintKnown[index] = 0;
    if (!body.live || !body.rigid || body.type == BodyType::Kinematic) continue;
    const bool onItsWay = body.type == BodyType::Dynamic && !body.frozen;
    anyMoving = anyMoving || onItsWay;
    if (!onItsWay || !body.support.IsEmpty()) modelCarriers.push_back(index);
  }
  if (!anyMoving) return;
  // A footprint is kept until its body moves: the floor, the rails and a sleeping pile are
  // measured once, not every step.
  for (std::uint32_t index : modelCarriers) {
    const Body& body = bodies[index];
    if (modelPrintKnown[index]) continue;
    modelPrints[index] = FootprintOf(body.rigid->getWorldTransform(), body.halfExtents);
    modelPrintKnown[index] = 1;
  }

  const float g = glm::length(gravity);
  for (std::uint32_t index = 0; index < bodies.size(); ++index) {
    Body& body = bodies[index];
    if (!body.live || body.type != BodyType::Dynamic || body.frozen) continue;
    btRigidBody& rigid = *body.rigid;

    // Velocities as Bullet integrates them: forces of this step (gravity among them), then
    // the damping of drag.
    btVector3 velocity = rigid.getLinearVelocity();
    btVector3 spin = rigid.getAngularVelocity();
    const btVector3 gravityPull = body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0);
    velocity += (rigid.getTotalForce() / body.mass + gravityPull) * seconds;
    spin += rigid.getInvInertiaTensorWorld() * rigid.getTotalTorque() * seconds;
    velocity *= std::pow(1 - rigid.getLinearDamping(), static_cast<btScalar>(seconds));
    spin *= std::pow(1 - rigid.getAngularDamping(), static_cast<btScalar>(seconds));
    rigid.clearForces();

    const Body* support = Find(body.support);
    const Footprint before = FootprintOf(rigid.getWorldTransform(), body.halfExtents);
    glm::vec2 flat(velocity.x(), velocity.z());
    if (support) {
      // Lying: the ground holds it up, and friction slows its slide and its turn.
      if (velocity.y() < 0) velocity.setY(0);
      const float friction = rigid.getFriction() * support->rigid->getFriction();
      flat = Slowed(flat, friction * g * seconds);
      const float reach =
          static_cast<float>(btVector3(body.halfExtents.x(), 0, body.halfExtents.z()).length());
      const float turn = reach > 0 ? 3.0f * friction * g / reach * seconds : 0.0f;
      const float yawSpin = static_cast<float>(spin.y());
      spin.setY(std::abs(yawSpin) <= turn ? 0.0f : yawSpin - std::copysign(turn, yawSpin));
    }

    // The move, the rails and anything standing taller than the body's bottom stopping it.
    btTransform transform = rigid.getWorldTransform();
    btTransform moved;
    btTransformUtil::integrateTransform(transform, btVector3(flat.x, 0, flat.y), spin, seconds,
                                        moved);
    const auto blocked = [&](const btTransform& at) {
      const Footprint print = FootprintOf(at, body.halfExtents);
      for (std::uint32_t other : modelCarriers) {
        if (other == index || bodies[other].type != BodyType::Static) continue;
        const Footprint& wall = modelPrints[other];
        if (wall.top <= before.bottom + kStepUp || wall.bottom >= print.top) continue;
        if (Overlap(print, wall)) return true;
      }
      return false;
    };
    if (blocked(moved)) {
      // Slide along the rail: keep the part of the move it allows.
      btTransform alongX = moved;
      alongX.getOrigin().setZ(transform.getOrigin().z());
      btTransform alongZ = moved;
      alongZ.getOrigin().setX(transform.getOrigin().x());
      if (!blocked(alongX)) {
        moved = alongX;
        flat.y = 0;
      } else if (!blocked(alongZ)) {
        moved = alongZ;
        flat.x = 0;
      } else {
        moved.setOrigin(transform.getOrigin());
        flat = glm::vec2(0.0f);
      }
    }
    moved.getOrigin().setY(transform.getOrigin().y() + velocity.y() * seconds);

    // What it comes down on: the highest carrier under its middle that was below it.
    const Footprint after = FootprintOf(moved, body.halfExtents);
    const Footprint middle = Shrunk(after, kBalanceShare);
    const Body* carrier = nullptr;
    float carrierTop = 0.0f;
    for (std::uint32_t other : modelCarriers) {
      if (other == index) continue;
      const Footprint& below = modelPrints[other];
      if (below.top > before.bottom + kStepUp || (carrier && below.top <= carrierTop)) continue;
      if (!Overlap(middle, below)) continue;
      carrier = &bodies[other];
      carrierTop = below.top;
    }
    body.support = BodyHandle{};
    if (carrier && after.bottom <= carrierTop) {
      const float impact = -static_cast<float>(velocity.y());
      moved.getOrigin().setY(moved.getOrigin().y() + (carrierTop - after.bottom));
      velocity.setY(0);
      body.support = HandleOf(carrier->rigid.get());
      if (impact > 0) {
        // The landing's friction takes speed off the slide (an inelastic hit).
        const float friction = rigid.getFriction() * carrier->rigid->getFriction();
        flat = Slowed(flat, friction * impact);
      }
    }
    velocity.setX(flat.x);
    velocity.setZ(flat.y);
    rigid.setWorldTransform(moved);
    rigid.setInterpolationWorldTransform(moved);
    rigid.setLinearVelocity(velocity);
    rigid.setAngularVelocity(spin);
    modelPrints[index] = FootprintOf(moved, body.halfExtents);
    modelPrintKnown[index] = 1;
  }
}

void PhysicsWorld::Impl::ModelDropRiders(const Body& gone) {
  woken.clear();
  woken.push_back(const_cast<Body*>(&gone));
  for (std::size_t next = 0; next < woken.size(); ++next) {
    const BodyHandle below = HandleOf(woken[next]->rigid.get());
    for (Body& body : bodies) {
      if (!body.live || body.type != BodyType::Dynamic || body.support != below) continue;
      body.support = BodyHandle{};
      Wake(body);
      woken.push_back(&body);
    }
  }
}

}  // namespace kx::physics
