#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/PhysicsGeometry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsWorldImpl;

// A collision shape on a scene object. Without a Rigidbody on its object or an ancestor it is static
// level geometry: it follows its transform only when the transform changes. With one it moves with
// that body (and, unless it is a trigger, is part of the body's shape). A trigger collides with
// nothing and reports overlaps instead (Component::OnTriggerEnter/Stay/Exit, after each fixed step).
//
// Enabled and active: in the world. Disabling, deactivating or destroying it removes it, and ends its
// trigger overlaps; entering and leaving are announced (PhysicsWorld::ColliderPresenceChanged). Its
// settings apply at once; a new collider is found by queries at once; a moved transform and a layer
// change of its object are seen from the next fixed step. A part of a body keeps the place in the
// body's solid shape it had when the body was built (its queries and triggers follow its own
// transform, and a rescale rebuilds the body).
class Collider : public Component {
 public:
  static void Describe(Describer<Collider>& d);
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape's centre from the object, in the object's local space (scaled with it).
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center);

  // The body this collider moves with (on its object or the nearest ancestor); null for static
  // geometry and while the collider is not in the world.
  Rigidbody* AttachedRigidbody() const;
  // World bounds as the world last saw them (from the transform when not in the world).
  Bounds WorldBounds() const;
  // Nearest point of the solid shape to `point` (the point itself when inside), world space.
  Vec3 ClosestPoint(const Vec3& point) const;
  // In the physics world (active and enabled).
  bool InWorld() const { return slot_ >= 0; }

  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  Collider() = default;
  // Settings changed: the world rebuilds the shape.
  void ShapeChanged();
  PhysicsWorld* World() const { return world_; }
  int Slot() const { return slot_; }

 private:
  friend struct PhysicsWorldImpl;
  // The shape in world space for the object's world matrix `world`.
  virtual void BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const = 0;

  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
  uint64_t serial_ = 0;  // creation order within the world; orders query results and trigger events
};

}  // namespace engine
