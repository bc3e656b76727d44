#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour, components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline Quat IdentityRotation() {
  return Quat(1, 0, 0, 0);
}
// Rotation from Euler angles in degrees (applied z, then x, then y, as level designers expect).
Quat EulerDegrees(const Vec3& degrees);
Vec3 ToEulerDegrees(const Quat& q);
// The rotation whose +z axis points along `direction` (any length), with world up (+z as up when `direction`
// is vertical); the identity for a zero direction.
Quat LookRotation(const Vec3& direction);

}  // namespace engine
