/*
 * Connects a component's settings and requests to the Bullet body that the physics world keeps for
 * it. Setters store the value in the component and then have the world apply it, while motion
 * calls fetch the Bullet body through the Body helper and work on it directly. Without a body,
 * reads fall back to zero or to the transform, and forces and velocity changes are dropped, as
 * they are for kinematic bodies. Awake has to run before OnEnable and OnDisable, which use world_
 * unchecked.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToVec;

void Rigidbody::Describe(Describer<Rigidbody>& d) {
  d.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("freezePositionX", &Rigidbody::freezePositionX_)
      .Field("freezePositionY", &Rigidbody::freezePositionY_)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ_)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
      .Operation("SetKinematic", &Rigidbody::SetKinematic)
      .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
      .Operation("SetMass", &Rigidbody::SetMass)
      .Operation("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::Awake() {
  world_ = &GetScene().GetSystem<PhysicsWorld>();
  // Describe binds mass_ directly, past SetMass, so the lower bound is applied here too. A mass of
  // 0 becomes 0.0001, which keeps its inverse finite.
  mass_ = std::max(mass_, 1e-4f);
}

void Rigidbody::OnEnable() {
  world_->Internal().AddBody(*this);
}

void Rigidbody::OnDisable() {
  world_->Internal().RemoveBody(*this);
}

void Rigidbody::SettingsChanged() {
  // Before Awake there is no world to tell; the setter has then only stored its value.
  if (world_) world_->Internal().BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  mass_ = std::max(mass, 1e-4f);
  SettingsChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
  // A negative drag would speed the body up: at -1 and a step of 0.02 s the factor 1 / (1 + drag *
  // dt) is about 1.02.
  drag_ = std::max(drag, 0.0f);
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  SettingsChanged();
}

void Rigidbody::SetFreezePosition(bool x, bool y, bool z) {
  freezePositionX_ = x;
  freezePositionY_ = y;
  freezePositionZ_ = z;
  SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
  freezeRotationX_ = x;
  freezeRotationY_ = y;
  freezeRotationZ_ = z;
  SettingsChanged();
}

namespace {
// Gives null before Awake has found the world, so callers have to check the result.
btRigidBody* Body(const PhysicsWorld* world, const Rigidbody& r) {
  // Internal() hands out the world's state; reading a body brings its Bullet body up to date.
  return world ? world->Internal().BulletBody(r) : nullptr;
}
}  // namespace

Vec3 Rigidbody::Velocity() const {
  const btRigidBody* rb = Body(world_, *this);
  return rb ? ToVec(rb->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  btRigidBody* rb = Body(world_, *this);
  if (!rb || isKinematic_) return;
  rb->setLinearVelocity(ToBt(velocity));
  // Bullet does not integrate a sleeping body, so the new velocity would have no effect until
  // something else woke it.
  rb->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  const btRigidBody* rb = Body(world_, *this);
  return rb ? ToVec(rb->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
  btRigidBody* rb = Body(world_, *this);
  if (!rb || isKinematic_) return;
  rb->setAngularVelocity(ToBt(velocity));
  rb->activate(true);
}

Vec3 Rigidbody::Position() const {
  const btRigidBody* rb = Body(world_, *this);
  return rb ? ToVec(rb->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
  const btRigidBody* rb = Body(world_, *this);
  return rb ? physics_detail::ToQuat(rb->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rb = Body(world_, *this);
  if (!rb || isKinematic_) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again when it integrates: 3 m/s² on a body of 2 kg is applied
      // as 6 N.
      rb->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Writes the velocity directly, so the linear factor has to be applied by hand to keep
      // frozen axes still.
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
  rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  btRigidBody* rb = Body(world_, *this);
  if (!rb || isKinematic_) return;
  // Bullet expects the point relative to the centre of mass, in world axes.
  const btVector3 arm = ToBt(worldPoint) - rb->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(f * mass_, arm);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      // Scaled by the mass so that the centre of mass gains exactly `force` as velocity: 3 m/s on
      // 2 kg is an impulse of 6. The arm adds spin on top.
      rb->applyImpulse(f * mass_, arm);
      break;
  }
  rb->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* rb = Body(world_, *this);
  if (!rb || isKinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // The torque for an angular acceleration is inertia times acceleration, and Bullet stores
      // the inertia as a diagonal in body axes. So the vector is turned into the body's frame,
      // scaled per axis and turned back. With an inertia of (1, 2, 4), no rotation and (0, 0, 3)
      // asked for, the torque is (0, 0, 12).
      const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
      rb->applyTorque(basis * (rb->getLocalInertia() * (basis.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
}

void Rigidbody::MovePosition(const Vec3& position) {
  // Outside the world no step would carry the request out, so the transform moves at once. In the
  // world the request goes to the implementation, with null for the part that is not asked for.
  if (slot_ < 0) {
    GetTransform().SetPosition(position);
    return;
  }
  world_->Internal().RequestMove(*this, &position, nullptr);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (slot_ < 0) {
    GetTransform().SetRotation(rotation);
    return;
  }
  world_->Internal().RequestMove(*this, nullptr, &rotation);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rb = Body(world_, *this); rb && !isKinematic_) rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* rb = Body(world_, *this);
  // False is also the answer for a kinematic body or one outside the world, so it does not prove
  // that the body is being simulated.
  return rb && !isKinematic_ && !rb->isActive();
}

float Rigidbody::InverseMass() const {
  const btRigidBody* rb = Body(world_, *this);
  // Zero acts as infinite mass: the rope solver then treats the attachment as a fixed point.
  return rb && !isKinematic_ ? rb->getInvMass() : 0.0f;
}

glm::mat3 Rigidbody::InverseInertiaWorld() const {
  const btRigidBody* rb = Body(world_, *this);
  if (!rb || isKinematic_) return glm::mat3(0.0f);
  // Frozen rotation axes take no angular correction.
  const Vec3 f = ToVec(rb->getAngularFactor());
  // Multiplying on both sides clears the row and the column of a frozen axis and keeps the tensor
  // symmetric. With y frozen the factors are (1, 0, 1), so a push about y turns nothing and other
  // pushes cause no turn about y.
  const glm::mat3 freeAxes(f.x, 0, 0, 0, f.y, 0, 0, 0, f.z);
  return freeAxes * physics_detail::ToMat3(rb->getInvInertiaTensorWorld()) * freeAxes;
}

}  // namespace engine
