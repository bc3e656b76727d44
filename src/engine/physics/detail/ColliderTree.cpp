/*
 * Keeps colliders findable by bounding box, with one Bullet dynamic tree per layer and a bit mask
 * of the layers that hold leaves. Insert fills a TreeLeaf that the caller keeps and hands back to
 * Update and Remove. Query and Sweep walk the trees in both the caller's mask and the used mask,
 * appending slots to `out` without clearing it. Both are const but write to shared scratch stacks,
 * so two calls on one object must not overlap in time.
 */
#include "engine/physics/detail/ColliderTree.h"

#include <cmath>

namespace engine::physics_detail {

namespace {

btVector3 Bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}

Vec3 ToVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

btDbvtVolume Volume(const Bounds& b) {
  return btDbvtVolume::FromMM(Bt(b.min), Bt(b.max));
}

struct Collect final : btDbvt::ICollide {
  explicit Collect(std::vector<int>& out) : out_(out) {}
  void Process(const btDbvtNode* leaf) override { out_.push_back(leaf->dataAsInt); }
  std::vector<int>& out_;
};

}  // namespace

// `layer` indexes the array and is a shift count, so it must be a valid layer number. The volume
// starts without a margin; only a later Update adds one.
void ColliderTree::Insert(int slot, int layer, const Bounds& bounds, TreeLeaf& leaf) {
  btDbvt& tree = trees_[static_cast<size_t>(layer)];
  leaf.node = tree.insert(Volume(bounds), nullptr);
  leaf.node->dataAsInt = slot;
  leaf.layer = layer;
  leaf.volume = bounds;
  used_ |= 1u << layer;
}

void ColliderTree::Update(TreeLeaf& leaf, const Bounds& bounds, float margin, const Vec3& ahead) {
  if (!leaf.node) return;
  const Bounds& held = leaf.volume;
  if (held.min.x <= bounds.min.x && held.min.y <= bounds.min.y && held.min.z <= bounds.min.z &&
      bounds.max.x <= held.max.x && bounds.max.y <= held.max.y && bounds.max.z <= held.max.z) {
    return;  // still inside: the tree would keep the leaf as it is
  }
  btDbvtVolume volume = Volume(bounds);
  trees_[static_cast<size_t>(leaf.layer)].update(leaf.node, volume, Bt(ahead), margin);
  // Read back because the tree widens the volume: bounds of 2..3 on x with margin 0.1 and `ahead`
  // 0.5 are held as 1.9..3.6.
  leaf.volume = {ToVec(leaf.node->volume.Mins()), ToVec(leaf.node->volume.Maxs())};
}

void ColliderTree::Remove(TreeLeaf& leaf) {
  if (!leaf.node) return;
  btDbvt& tree = trees_[static_cast<size_t>(leaf.layer)];
  tree.remove(leaf.node);
  if (tree.empty()) used_ &= ~(1u << leaf.layer);
  // Clearing the node turns a later Update or Remove of this leaf into a no-op.
  leaf = {};
}

void ColliderTree::Query(const Bounds& bounds, uint32_t layerMask, std::vector<int>& out) const {
  const btDbvtVolume volume = Volume(bounds);
  Collect collect(out);
  // Each pass drops the lowest set bit, so 0b1010 visits layer 1, then 3.
  for (uint32_t bits = layerMask & used_; bits != 0; bits &= bits - 1) {
    const btDbvt& tree = trees_[static_cast<size_t>(__builtin_ctz(bits))];
    tree.collideTVNoStackAlloc(tree.m_root, volume, stack_, collect);
  }
}

bool ColliderTree::Meets(const TreeLeaf& leaf, const Bounds& bounds) {
  return leaf.node && Intersect(leaf.node->volume, Volume(bounds));
}

void ColliderTree::Sweep(const Vec3& from, const Vec3& dir, float length, const Vec3& extent,
                         uint32_t layerMask, std::vector<int>& out) const {
  // The box the sweep stays in, a little wider than the walk's own test: a layer whose root it misses
  // has nothing the walk would find, and costs no walk.
  const Vec3 end = from + dir * length;
  Vec3 slack;
  // The relative term covers float rounding far from the origin: with both ends at 1000 it adds
  // 0.02.
  for (int i = 0; i < 3; ++i) slack[i] = extent[i] + 1e-3f + (std::fabs(from[i]) + std::fabs(end[i])) * 1e-5f;
  const Vec3 lo = glm::min(from, end) - slack;
  const Vec3 hi = glm::max(from, end) + slack;
  bool ready = false;
  btVector3 origin;
  btVector3 to;
  btVector3 inverse;
  unsigned int signs[3];
  Collect collect(out);
  for (uint32_t bits = layerMask & used_; bits != 0; bits &= bits - 1) {
    const btDbvt& tree = trees_[static_cast<size_t>(__builtin_ctz(bits))];
    const btDbvtNode* root = tree.m_root;
    if (!root) continue;
    const btVector3& rootMin = root->volume.Mins();
    const btVector3& rootMax = root->volume.Maxs();
    if (rootMin.x() > hi.x || rootMin.y() > hi.y || rootMin.z() > hi.z || rootMax.x() < lo.x ||
        rootMax.y() < lo.y || rootMax.z() < lo.z) {
      continue;
    }
    // The ray setup is the same for each layer, so it is done once, at the first root that is hit.
    if (!ready) {
      ready = true;
      origin = Bt(from);
      to = Bt(end);
      for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
      }
    }
    // Growing the node volumes by `extent` reduces the swept box to a ray from its centre.
    tree.rayTestInternal(root, origin, to, inverse, signs, length, Bt(-extent), Bt(extent), rayStack_,
                         collect);
  }
}

void ColliderTree::Optimize() {
  for (uint32_t bits = used_; bits != 0; bits &= bits - 1) {
    // One pass reinserts a single leaf per tree with its volume unchanged, so the copies in
    // TreeLeaf stay valid.
    trees_[static_cast<size_t>(__builtin_ctz(bits))].optimizeIncremental(1);
  }
}

}  // namespace engine::physics_detail
