// Vectors and rotations of the engine: glm's single-precision types.
//
// Rotations are given as Euler angles in degrees, applied about Z, then X, then Y (roll,
// pitch, yaw), the order the scene's authored rotations use.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kx::engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// The rotation of Euler angles in degrees (Z, then X, then Y).
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 EulerFromQuat(const Quat& rotation);

}  // namespace kx::engine
