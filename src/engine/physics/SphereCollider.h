#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere centred on Center(); its world radius is `radius` times the object's largest scale.
class SphereCollider final : public Collider {
 public:
  static void Describe(Describer<SphereCollider>& d);

  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  void BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const override;

  float radius_ = 0.5f;
};

}  // namespace engine
