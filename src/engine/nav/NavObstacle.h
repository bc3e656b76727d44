#pragma once

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// A box the navigation mesh keeps agents out of (with the agent radius as margin): `size` (local
// units, scaled with the object) centred on `center`, or, when `size` is zero, the BoxCollider on the
// same object. Read when the mesh is built; enabling or disabling it later bakes the mesh again,
// moving or resizing it needs NavMeshSystem::RequestRebuild.
class NavObstacle final : public Component {
 public:
  static void Describe(Describer<NavObstacle>& d);

  Vec3 Size() const { return size_; }
  void SetSize(const Vec3& size) { size_ = glm::abs(size); }
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center) { center_ = center; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 size_{0, 0, 0};
  Vec3 center_{0, 0, 0};
};

}  // namespace engine
