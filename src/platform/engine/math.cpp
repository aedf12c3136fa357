#include "platform/engine/math.h"

#include <cmath>

namespace kx::engine {
namespace {

float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod can hand back 360 - epsilon rounding to 360 after the add.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quat QuatFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& q) {
  // Inverse of qy * qx * qz. The rotation matrix R (glm is column-major: m[col][row]) has
  // R(1,2) = -sin(x) and R(1,0), R(1,1) = cos(x) * (sin(z), cos(z)).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sinX = -m[2][1];
  // cos(x) from its own entries, not from asin: asin loses the last degree before straight
  // up or down, so a pitch of 89.5 would come back as 90.
  const float cosX = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  const float x = std::atan2(sinX, cosX);
  // Straight up or down only the yaw and the roll together are defined: fold the roll into
  // the yaw.
  const float z = cosX < 1e-5f ? 0.0f : std::atan2(m[0][1], m[1][1]);
  // Near straight up (down) z alone turns into noise while y - z (y + z) stays exact, so y is
  // taken from that combination: the rotation comes back right however close to the pole.
  //   R(0,1) - R(2,0) = (1 + sin x) sin(y - z),  R(0,0) + R(2,1) = (1 + sin x) cos(y - z)
  //   R(0,1) + R(2,0) = -(1 - sin x) sin(y + z), R(0,0) - R(2,1) = (1 - sin x) cos(y + z)
  const float y = sinX >= 0.0f ? z + std::atan2(m[1][0] - m[0][2], m[0][0] + m[1][2])
                               : std::atan2(-(m[1][0] + m[0][2]), m[0][0] - m[1][2]) - z;
  return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

}  // namespace kx::engine
