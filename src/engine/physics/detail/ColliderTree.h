#pragma once

// Internal to src/engine/physics (pulls Bullet's tree header).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics_detail {

// Where a collider sits in the tree.
struct TreeLeaf {
  btDbvtNode* node = nullptr;
  int layer = -1;
  // A copy of the node's volume, so that a collider moving within it need not visit the tree.
  Bounds volume;
};

// The world's colliders by layer, one bounding-volume tree per layer, so that a query with a layer
// mask walks only the layers it asks for. Leaves carry the collider's slot number. Leaves of moving
// colliders are fattened by a margin, so small moves do not restructure the tree; queries test the
// exact shapes afterwards.
class ColliderTree {
 public:
  ColliderTree() = default;
  ColliderTree(const ColliderTree&) = delete;
  ColliderTree& operator=(const ColliderTree&) = delete;

  void Insert(int slot, int layer, const Bounds& bounds, TreeLeaf& leaf);
  // Margin (world units) by which the stored volume may exceed `bounds` (0 for static geometry); a
  // restructured leaf also stretches along `ahead`, the way the collider is going.
  void Update(TreeLeaf& leaf, const Bounds& bounds, float margin, const Vec3& ahead = Vec3(0));
  void Remove(TreeLeaf& leaf);
  // Slots whose volumes overlap `bounds`, layer by layer in ascending order.
  void Query(const Bounds& bounds, uint32_t layerMask, std::vector<int>& out) const;
  // Slots whose volumes a box of half size `extent` meets when swept from `from` along unit `dir`
  // for `length`.
  void Sweep(const Vec3& from, const Vec3& dir, float length, const Vec3& extent, uint32_t layerMask,
             std::vector<int>& out) const;
  // Whether a query for `bounds` would find this leaf (the leaf's own test; a query reaches every leaf
  // that passes it).
  static bool Meets(const TreeLeaf& leaf, const Bounds& bounds);
  // Rebalances a little; once per step.
  void Optimize();
  uint32_t UsedLayers() const { return used_; }

 private:
  std::array<btDbvt, kLayerCount> trees_;
  uint32_t used_ = 0;  // layers with at least one leaf
  mutable btNodeStack stack_;
  mutable btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace engine::physics_detail
