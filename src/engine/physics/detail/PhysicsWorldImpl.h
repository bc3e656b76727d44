#pragma once

// Internal to src/engine/physics: the state behind PhysicsWorld. Pulls Bullet; gameplay code never
// includes it.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ColliderTree.h"
#include "engine/physics/detail/PhysicsGeometry.h"
#include "engine/physics/detail/TriggerTracker.h"

namespace engine {

class CharacterController;
class Collider;
class Joint;
class Rigidbody;
class RopeActor;
class Scene;
class Transform;

namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btMatrix3x3 ToBt(const glm::mat3& m) {
  return {m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]};
}
inline glm::mat3 ToMat3(const btMatrix3x3& m) {
  glm::mat3 out;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c][r] = m[r][c];
  }
  return out;
}

}  // namespace physics_detail

struct PhysicsWorldImpl {
  // Leaves of moving colliders may exceed their shapes by this much (world units): leaves that are
  // reinserted less often cost more than the few extra candidates queries then test exactly.
  static constexpr float kMovingMargin = 1.0f;

  // One collider in the world. Solid colliders have a Bullet shape; static ones and character movers
  // also their own Bullet object, those of a body are children of the body's shape. Triggers exist
  // only in the tree.
  struct alignas(64) ColliderSlot {
    // What a step reads and writes for a moved collider comes first, in four cache lines: the pose
    // it was built for, its volume and tree leaf, its shape. `transform` is the collider's object's,
    // held to save two lookups a step.
    const Transform* transform = nullptr;
    int body = -1;  // the BodySlot it moves with; -1: static geometry or a mover
    bool trigger = false;
    bool mover = false;
    // For a root object: the local rotation and scale `matrix` was made with.
    bool rootPose = false;
    bool objectInWorld = false;  // a mover's object sits out while nothing dynamic can meet it
    Quat rootRotation{1, 0, 0, 0};
    Vec3 rootScale{1, 1, 1};
    Vec3 center{0, 0, 0};  // the collider's local centre as of the last full build of `world`
    int layer = 0;
    alignas(64) Mat4 matrix{0.0f};  // the object's world matrix the shape was built from
    Bounds bounds;
    physics_detail::TreeLeaf leaf;
    physics_detail::WorldShape world;
    Collider* collider = nullptr;  // null: a free slot
    HandleTable::Id id{};
    uint64_t serial = 0;
    Vec4 shapeDims{0.0f};  // what `shape` was built for
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
  };

  // A rigid body's state that a step reads and writes, two cache lines; the rest is in BodyInfo.
  struct alignas(64) BodySlot {
    // What the pose write-back after the step reads (one cache line).
    Transform* transform = nullptr;  // the body's object's
    Rigidbody* body = nullptr;       // null: a free slot
    Vec3 syncedPosition{0, 0, 0};    // the pose last exchanged with the transform
    Quat syncedRotation{1, 0, 0, 0};
    Vec3 leafCenter{0, 0, 0};  // where its colliders' tree leaves were last refreshed (for their motion)
    // Its only attached collider slot; kNoCollider, or kSeveralColliders (see BodyInfo::colliders).
    int collider = kNoCollider;
    bool built = false;  // the Bullet body has its shape and settings
    bool kinematic = false;
    bool writeBack = false;  // this step moved it: refresh the transform and the colliders
    // In Bullet's world. Kinematic bodies sit out while no dynamic body can meet them (they only
    // matter to Bullet for pushing dynamic bodies), so that crowds of them cost Bullet nothing.
    bool inWorld = false;
    // The second line: what a move request leaves for the step, and the velocity below.
    Vec3 movePosition{0, 0, 0};
    Quat moveRotation{1, 0, 0, 0};
    // Outside Bullet's world a kinematic body keeps its pose (synced*) and velocity here; `stale`
    // says the Bullet body has not caught up yet (see Flush).
    Vec3 linearVelocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};
    bool moveRequested = false;
    bool rotateRequested = false;
    bool stale = false;
    bool hasShape = false;
  };
  static constexpr int kNoCollider = -1;
  static constexpr int kSeveralColliders = -2;

  // The rest of a rigid body, by the same slot number as its BodySlot.
  struct BodyInfo {
    std::vector<int> colliders;  // attached collider slots (solid and trigger), in attach order
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    HandleTable::Id id{};
    uint64_t serial = 0;
    int depth = 0;  // ancestors of its object: parents write their poses first
    int layer = 0;
    bool dirty = true;  // shape, mass or broadphase membership to rebuild before the next step
  };

  struct JointSlot {
    Joint* joint = nullptr;
    HandleTable::Id id{};
    bool spring = false;
    std::unique_ptr<btTypedConstraint> constraint;
    int bodyA = -1;
    int bodyB = -1;
    bool dirty = true;
    Vec3 worldAnchorB{0, 0, 0};  // the connected pivot when there is no connected body
  };

  explicit PhysicsWorldImpl(Scene& scene);
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // --- registration, from the components' hooks ---
  uint64_t NextSerial() { return ++serials; }
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& r);
  void RemoveBody(Rigidbody& r);
  void BodySettingsChanged(Rigidbody& r);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointChanged(Joint& j);
  void AddRope(RopeActor& rope);
  void RemoveRope(RopeActor& rope);

  // --- rigid bodies, for the components ---
  // The Bullet body, brought up to date (null while the Rigidbody is not in the world).
  btRigidBody* BulletBody(const Rigidbody& r);
  void Flush(int slot);
  void RequestMove(Rigidbody& r, const Vec3* position, const Quat* rotation);

  // --- the step ---
  void Step(float dt);
  // Rebuilds the slot's world shape from its transform when that changed; `motion` (world units,
  // about one step's movement) lets the tree leaf stretch ahead of a steady mover.
  void RefreshCollider(int slot, float margin, const Vec3& motion = Vec3(0));

  // --- queries ---
  int OverlapSphere(const Vec3& center, float radius, Collider** results, int maxResults, uint32_t mask,
                    QueryTriggers triggers) const;
  bool CheckSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggers triggers) const;
  bool Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
            uint32_t mask, QueryTriggers triggers) const;
  // Solid colliders (alive, not triggers) whose shapes a sphere at `center` overlaps; calls
  // fn(const ColliderSlot&).
  template <class F>
  void ForEachSolidNear(const Vec3& center, float radius, uint32_t mask, F&& fn) const {
    nearScratch.clear();
    tree.Query({center - Vec3(radius), center + Vec3(radius)}, mask, nearScratch);
    for (int s : nearScratch) {
      const ColliderSlot& cs = colliders[static_cast<size_t>(s)];
      if (cs.trigger || !HandleTable::IsAlive(cs.id)) continue;
      if (physics_detail::SphereOverlaps(center, radius, cs.world)) fn(cs);
    }
  }

  void LayerSetupChanged();
  uint32_t Row(int layer) const { return layerMatrix[static_cast<size_t>(layer & 31)]; }

  // --- state ---
  Scene& scene;
  std::array<std::string, kLayerCount> layerNames;
  std::array<uint32_t, kLayerCount> layerMatrix;  // row i: the layers layer i meets
  Vec3 gravity{0, -9.81f, 0};
  float fixedDt = 0.02f;
  uint32_t dynamicLayers = 0;   // layers holding a dynamic body with a solid shape (as of the last step)
  bool bodiesDirty = true;      // some body's dirty flag is set
  bool membershipDirty = true;  // bodies, layers, kinematic flags or joints changed since UpdateMembership
  uint64_t serials = 0;
  uint64_t seenDestroyRequests = ~uint64_t{0};  // the scene's counters as of the last purge
  uint64_t seenLayerChanges = ~uint64_t{0};

  // Bullet, in construction order (torn down by hand in the destructor).
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btOverlapFilterCallback> pairFilter;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btCollisionShape> placeholderShape;  // bodies without a solid collider

  std::vector<ColliderSlot> colliders;
  std::vector<int> freeColliders;
  // Slots of the colliders without a body (static geometry, movers) and of the triggers, ascending;
  // rebuilt when a collider comes, goes or changes body.
  std::vector<int> staticSlots;
  std::vector<int> triggerSlots;
  bool slotListsDirty = true;
  void RefreshSlotLists();
  std::vector<BodySlot> bodies;
  std::vector<BodyInfo> bodyInfo;  // by body slot
  std::vector<int> freeBodies;
  std::vector<int> bodyOrder;  // body slots by depth then creation
  bool bodyOrderDirty = false;
  std::vector<JointSlot> joints;
  std::vector<int> freeJoints;
  std::vector<Ref<RopeActor>> ropes;
  physics_detail::ColliderTree tree;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed once no Bullet object can use them

  TriggerTracker tracker;
  // Collider slots whose shape, place in the tree, layer, body or presence changed since the trigger
  // overlaps were last found (repeats possible); overlaps of the others stand as they were.
  std::vector<int> touchedSlots;
  bool triggersFromScratch = true;  // the layer matrix changed: every trigger looks afresh
  void Touch(int slot) { touchedSlots.push_back(slot); }

  mutable std::vector<int> queryScratch;
  mutable std::vector<int> nearScratch;
  mutable std::vector<std::pair<uint64_t, Collider*>> hitScratch;

 private:
  int AllocCollider();
  int AllocBody();
  int FindBodyFor(const Collider& c) const;
  // Brings BodySlot::collider in line with the body's collider list.
  void CollidersChanged(int body);
  void AttachCollider(int slot, int body);
  void CreateOwnObject(int slot);
  void DestroyOwnObject(int slot);
  void EnsureShape(ColliderSlot& cs);
  void RebuildBody(int slot);
  // Mass, flags, damping, freezes and gravity on the Bullet body; true when the kinematic flag changed.
  bool ApplyBodySettings(int slot);
  void AddToBullet(int slot);
  void RemoveFromBullet(int slot);
  bool MoverNeedsBullet(const ColliderSlot& cs) const { return (Row(cs.layer) & dynamicLayers) != 0; }
  void UpdateMembership();
  void DestroyConstraint(JointSlot& js);
  void RebuildJoint(int slot);
  void MarkJointsOf(int bodySlot);
  void EndPairsOf(uint64_t serial);
  void PurgeDeadAndRefreshLayers();
  void SyncStatics();
  void SyncBodiesIn();
  void SyncBodiesOut();
  void ApplySprings();
  void CheckBrokenJoints();
};

}  // namespace engine
