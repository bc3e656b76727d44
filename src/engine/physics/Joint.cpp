/*
 * Holds a joint's settings and passes every change to the physics world, which does the building.
 * Setters store their value and call Changed(); Awake() looks up the world that enabling and
 * disabling then register with. No constraint is made here, so IsHolding() has to ask the world's
 * slot.
 */
#include "engine/physics/Joint.h"

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

void Joint::Describe(Describer<Joint>& d) {
  d.Field("connectedBody", &Joint::connectedBody_)
      .Field("anchor", &Joint::anchor_)
      .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_)
      .Field("connectedAnchor", &Joint::connectedAnchor_)
      .Field("breakForce", &Joint::breakForce_)
      .Field("enableCollision", &Joint::enableCollision_);
}

Joint::~Joint() = default;

void Joint::Changed() {
  // Before Awake() there is no world to tell. Only that is checked, not the slot, so a joint that
  // has woken but is not enabled is reported too.
  if (world_) world_->Internal().JointChanged(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_.Reset(body);
  Changed();
}

void Joint::SetAnchor(const Vec3& anchor) {
  anchor_ = anchor;
  Changed();
}

void Joint::SetConnectedAnchor(const Vec3& anchor) {
  connectedAnchor_ = anchor;
  Changed();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigureConnectedAnchor_ = on;
  Changed();
}

void Joint::SetBreakForce(float newtons) {
  breakForce_ = newtons;
  Changed();
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

bool Joint::IsHolding() const {
  if (!world_ || slot_ < 0 || broken_) return false;
  const PhysicsWorldImpl::JointSlot& js = world_->Internal().joints[static_cast<size_t>(slot_)];
  // A dirty slot still awaits rebuilding and does not count. A spring has no constraint object to
  // test, so it counts once at least one of its bodies has an index.
  return !js.dirty && (js.constraint != nullptr || (js.spring && (js.bodyA >= 0 || js.bodyB >= 0)));
}

void Joint::Awake() {
  world_ = &GetScene().GetSystem<PhysicsWorld>();
}

void Joint::OnEnable() {
  world_->Internal().AddJoint(*this);
}

void Joint::OnDisable() {
  world_->Internal().RemoveJoint(*this);
}

}  // namespace engine
