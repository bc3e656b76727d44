/*
 * Converts between Euler angles in degrees and quaternions, and builds facing rotations, with y as
 * the vertical axis.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat EulerDegrees(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 ToEulerDegrees(const Quat& q) {
  // Inverse of EulerDegrees (y * x * z order).
  const glm::mat3 m = glm::mat3_cast(q);
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y = 0;
  float z = 0;
  // Near x = ±90 degrees the y and z turns share one axis and both atan2 calls lose their inputs,
  // so y takes the whole turn and z stays 0: (90, 30, 10) comes back as (90, 20, 0).
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return glm::degrees(Vec3(x, y, z));
}

Quat LookRotation(const Vec3& direction) {
  if (glm::dot(direction, direction) < 1e-12f) return IdentityRotation();
  const Vec3 f = glm::normalize(direction);
  const Vec3 up = std::abs(f.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  return glm::quatLookAtLH(f, up);
}

}  // namespace engine
