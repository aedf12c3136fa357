/*
 * Builds a callable that casts a ray through the engine's physics and returns the object hit, or
 * null without a physics system or a hit.
 */
#include "platform/ui/physics_picker.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace kx::ui {

RayPicker PhysicsPicker(engine::Engine& engine) {
  // Captured by reference: the engine must outlive the picker.
  return [&engine](const render::Ray& ray, float maxDistance) -> engine::GameObject* {
    physics::PhysicsSystem* physics = physics::PhysicsSystem::Of(engine);
    if (!physics) return nullptr;
    const auto hit = physics->Raycast(ray.origin, ray.direction, maxDistance);
    if (!hit) return nullptr;
    if (hit->rigidbody) return &hit->rigidbody->gameObject();
    return hit->object;
  };
}

}  // namespace kx::ui
