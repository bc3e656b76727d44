/*
 * Keeps a capsule's settings and turns them into a world-space segment with a radius. BuildCapsule
 * is static and takes all its inputs as arguments, so it works without a collider.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace engine {

void CapsuleCollider::Describe(Describer<CapsuleCollider>& d) {
  d.Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::abs(height);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  ShapeChanged();
}

void CapsuleCollider::BuildCapsule(const Mat4& world, const Vec3& center, float radius, float height,
                                   int axis, bool upright, physics_detail::WorldShape& out) {
  Vec3 scale;
  physics_detail::DecomposeAxes(world, out.axes, scale);
  axis = std::clamp(axis, 0, 2);
  // The modulo picks the two other axes: for axis 1 (y) these are 2 and 0.
  const float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  out.kind = physics_detail::ShapeKind::Capsule;
  out.center = Vec3(world * Vec4(center, 1));
  out.radius = std::abs(radius) * radial;
  // Half the segment between the cap centres: height 2 and radius 0.5 give 0.5. A height below
  // twice the radius gives 0, a sphere.
  const float half = std::max(std::abs(height) * scale[axis] * 0.5f - out.radius, 0.0f);
  // Comes after the scale is read, so an upright capsule ignores rotation but keeps its scaled
  // size.
  if (upright) out.axes = glm::mat3(1.0f);
  out.axis = axis;
  const Vec3 along = out.axes[axis] * half;
  out.a = out.center - along;
  out.b = out.center + along;
  out.halfExtents = Vec3(out.radius);
  // Along the axis the cap adds its radius to the half segment.
  out.halfExtents[axis] = half + out.radius;
}

void CapsuleCollider::BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const {
  BuildCapsule(world, Center(), radius_, height_, static_cast<int>(direction_), false, out);
}

}  // namespace engine
