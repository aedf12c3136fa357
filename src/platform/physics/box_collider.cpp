/*
 * Hands an enabled box to its engine's physics system and takes it back on disable.
 */
#include "platform/physics/box_collider.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"

namespace kx::physics {

void BoxCollider::OnEnable() {
  PhysicsSystem* system = PhysicsSystem::Of(engine());
  if (!system) {
    log::Error("physics: no physics system runs; the collider of '" + gameObject().name() +
               "' does nothing");
    return;
  }
  system->Request(*this);
}

void BoxCollider::OnDisable() {
  // Null when enabling found no system, or once the system's destructor has cleared the binding.
  if (binding_.system) binding_.system->Release(*this);
}

}  // namespace kx::physics
