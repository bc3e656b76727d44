/*
 * Ties a collider component to the physics world, which keeps its shape, bounds and body in a
 * slot. Awake() finds the world, and enabling and disabling add and remove the slot and announce
 * it. Setters report changes through ShapeChanged(), while the geometry getters read the slot, or
 * build the shape from the transform when there is none.
 */
#include "engine/physics/Collider.h"

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

void Collider::Describe(Describer<Collider>& d) {
  d.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
}

Collider::~Collider() {
  if (world_) world_->Internal().tracker.Forget(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  const bool inWorld = InWorld();
  // Leaving is announced while the old kind still shows and entering after the change, so
  // listeners see a matching IsTrigger() both times.
  if (inWorld) world_->RaisePresence(*this, false);
  isTrigger_ = trigger;
  ShapeChanged();
  if (inWorld) world_->RaisePresence(*this, true);
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_ && slot_ >= 0) world_->Internal().ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  if (!world_ || slot_ < 0) return nullptr;
  const PhysicsWorldImpl& w = world_->Internal();
  const int body = w.colliders[static_cast<size_t>(slot_)].body;
  return body >= 0 ? w.bodies[static_cast<size_t>(body)].body : nullptr;
}

Bounds Collider::WorldBounds() const {
  // The stored bounds can lag behind a transform moved since the world last refreshed this slot.
  if (world_ && slot_ >= 0) return world_->Internal().colliders[static_cast<size_t>(slot_)].bounds;
  physics_detail::WorldShape shape;
  BuildWorldShape(GetTransform().LocalToWorld(), shape);
  return shape.Aabb();
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  if (world_ && slot_ >= 0) {
    return physics_detail::ClosestPoint(world_->Internal().colliders[static_cast<size_t>(slot_)].world,
                                        point);
  }
  physics_detail::WorldShape shape;
  BuildWorldShape(GetTransform().LocalToWorld(), shape);
  return physics_detail::ClosestPoint(shape, point);
}

void Collider::Awake() {
  world_ = &GetScene().GetSystem<PhysicsWorld>();
  // Drawn once here rather than on enabling, so switching the collider off and on keeps its place
  // in the order.
  serial_ = world_->Internal().NextSerial();
}

void Collider::OnEnable() {
  world_->Internal().AddCollider(*this);
  world_->RaisePresence(*this, true);
}

void Collider::OnDisable() {
  world_->Internal().RemoveCollider(*this);
  world_->RaisePresence(*this, false);
}

void Collider::OnDestroy() {
  world_->Internal().tracker.FlushExits(*this);
}

}  // namespace engine
