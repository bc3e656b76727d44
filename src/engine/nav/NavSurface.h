#pragma once

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// Marks walkable floor for the navigation mesh: a box `size` (local units, scaled with the object)
// centred on `center`, or, when `size` is zero, the BoxCollider on the same object. A size with y = 0
// is a plane (its top face only). Faces steeper than the mesh's maximum slope are not walkable.
// Read when the mesh is built; enabling or disabling it later bakes the mesh again, a change of its
// size or pose needs NavMeshSystem::RequestRebuild.
class NavSurface final : public Component {
 public:
  static void Describe(Describer<NavSurface>& d);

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
