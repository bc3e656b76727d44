#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule centred on Center(), standing along the local `direction` axis: `height` is its full
// length (end cap to end cap, at least 2 x radius), `radius` that of its round part. Scaled with the
// object: the height by the scale along its axis, the radius by the larger of the other two.
class CapsuleCollider final : public Collider {
 public:
  static void Describe(Describer<CapsuleCollider>& d);

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  CapsuleDirection Direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

  // The world shape of a capsule with these settings on an object with world matrix `world`
  // (shared with the character mover).
  static void BuildCapsule(const Mat4& world, const Vec3& center, float radius, float height, int axis,
                           bool upright, physics_detail::WorldShape& out);

 private:
  void BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const override;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
