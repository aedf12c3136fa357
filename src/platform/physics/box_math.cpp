#include "platform/physics/box_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::physics {

Aabb BoundsOf(const OrientedBox& box) {
  glm::vec3 reach(0.0f);
  for (int axis = 0; axis < 3; ++axis) reach += glm::abs(box.axes[axis]) * box.halfExtents[axis];
  return Aabb{box.center - reach, box.center + reach};
}

// The separating-axis test: the 3 + 3 face normals and the 9 crosses of edge directions,
// everything expressed in a's frame.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  // Keeps near-parallel edge crosses (almost zero vectors) from reporting a false gap.
  constexpr float kParallelSlack = 1e-6f;

  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kParallelSlack;
    }
  }
  const glm::vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) >= ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
  }
  // Axis a_i × b_j, with (i, i1, i2) and (j, j1, j2) in cyclic order.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float separation = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(separation) >= ra + rb) return false;
    }
  }
  return true;
}

// Slabs in the box's frame: the ray enters the box where it has entered all three slabs.
std::optional<BoxRayHit> RayHitsBox(const OrientedBox& box, const glm::vec3& origin,
                                    const glm::vec3& direction, float maxDistance) {
  const glm::vec3 offset = origin - box.center;
  float enter = 0.0f;
  float exit = maxDistance;
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float start = glm::dot(offset, box.axes[axis]);
    const float along = glm::dot(direction, box.axes[axis]);
    const float half = box.halfExtents[axis];
    if (std::abs(along) < std::numeric_limits<float>::epsilon()) {
      if (std::abs(start) > half) return std::nullopt;  // parallel and outside this slab
      continue;
    }
    float near = (-half - start) / along;
    float far = (half - start) / along;
    // Entering through the face whose outward normal points back along the ray.
    float sign = -1.0f;
    if (near > far) {
      std::swap(near, far);
      sign = 1.0f;
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
      enterSign = sign;
    }
    exit = std::min(exit, far);
    if (enter > exit) return std::nullopt;
  }
  if (enterAxis < 0) return std::nullopt;  // the ray starts inside the box
  return BoxRayHit{enter, box.axes[enterAxis] * enterSign};
}

}  // namespace kx::physics
