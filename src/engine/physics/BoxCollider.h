#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box centred on Center(), `size` world units along the object's local axes (scaled with it).
class BoxCollider final : public Collider {
 public:
  static void Describe(Describer<BoxCollider>& d);

  Vec3 Size() const { return size_; }
  void SetSize(const Vec3& size);

 private:
  void BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const override;

  Vec3 size_{1, 1, 1};
};

}  // namespace engine
