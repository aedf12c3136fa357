// Oriented-box tests behind triggers: overlap of two boxes and a ray against a box.
//
// Private to the physics folder. Triggers only need "touching or not", so they stay out of
// Bullet's collision pipeline (whose contact points are the costliest part of a step with a
// pile of notes) and are tested with these instead.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace kx::physics {

struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};  // columns: the box's local x, y, z axes in the world, unit length
  glm::vec3 halfExtents{0.5f};
};

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  bool Overlaps(const Aabb& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
           other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
  }
};

Aabb BoundsOf(const OrientedBox& box);

// True when the boxes share volume (boxes that exactly touch may count either way).
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);

// Distance along the ray (origin + t · direction, direction unit length, 0 ≤ t ≤ maxDistance)
// to where it enters the box, with the outward normal there; nothing when it misses or
// starts inside.
struct BoxRayHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};
std::optional<BoxRayHit> RayHitsBox(const OrientedBox& box, const glm::vec3& origin,
                                    const glm::vec3& direction, float maxDistance);

}  // namespace kx::physics
