/*
 * Keeps a box's size and turns it into a world-space shape from the object's matrix.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/data/Registry.h"

namespace engine {

void BoxCollider::Describe(Describer<BoxCollider>& d) {
  d.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(const Vec3& size) {
  size_ = glm::abs(size);
  ShapeChanged();
}

void BoxCollider::BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const {
  Vec3 scale;
  physics_detail::DecomposeAxes(world, out.axes, scale);
  out.kind = physics_detail::ShapeKind::Box;
  out.center = Vec3(world * Vec4(Center(), 1));
  // Scaled, then halved: size 4 at scale 0.5 gives a half extent of 1.
  out.halfExtents = glm::abs(size_ * scale) * 0.5f;
  out.a = out.b = out.center;
  out.radius = 0;
}

}  // namespace engine
