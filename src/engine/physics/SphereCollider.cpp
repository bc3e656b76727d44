/*
 * Supplies a sphere's radius setting and turns its local centre and radius into the world-space
 * shape the physics code works with.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace engine {

void SphereCollider::Describe(Describer<SphereCollider>& d) {
  d.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

void SphereCollider::BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const {
  Vec3 scale;
  physics_detail::DecomposeAxes(world, out.axes, scale);
  out.kind = physics_detail::ShapeKind::Sphere;
  out.center = Vec3(world * Vec4(Center(), 1));
  out.a = out.b = out.center;
  // Non-uniform scale keeps it a sphere: radius 0.5 under scale (1, 2, 3) becomes 1.5.
  out.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
  out.halfExtents = Vec3(out.radius);
}

}  // namespace engine
