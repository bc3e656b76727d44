#pragma once

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
struct PhysicsWorldImpl;

// Makes its object a simulated body. The colliders on its object and below it (down to another
// Rigidbody) form its shape; its centre of mass is the object's origin.
//   Dynamic: moved by gravity, forces, contacts and joints; after each fixed step the world writes
//   its pose to the transform. Setting the transform yourself teleports it (the velocity is kept).
//   Kinematic: moved only by MovePosition / MoveRotation (applied at the next fixed step, with the
//   velocity that pushes dynamic bodies) or by setting the transform (a teleport, no velocity).
// Units: kilograms, metres, seconds. Settings may change at any time; they apply at once.
class Rigidbody final : public Component {
 public:
  static void Describe(Describer<Rigidbody>& d);
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);  // kilograms, > 0
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear drag, per second: each fixed step the velocity shrinks by the factor 1 / (1 + drag * dt).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // Freeze flags, per world axis: that component of the position / rotation is not simulated.
  void SetFreezePosition(bool x, bool y, bool z);
  void SetFreezeRotation(bool x, bool y, bool z);
  bool FreezesRotation() const { return freezeRotationX_ && freezeRotationY_ && freezeRotationZ_; }

  // Metres per second / radians per second (world). Zero while not in the world.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);
  // The simulated pose (the transform's after each step).
  Vec3 Position() const;
  Quat Rotation() const;

  // Dynamic bodies only (ignored when kinematic). Force and Acceleration act during the next step.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // Newton-seconds, at once: AddForce(impulse, ForceMode::Impulse).
  void AddImpulse(const Vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Kinematic: where the body goes at the next fixed step (with velocity). Dynamic: a teleport then.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  void WakeUp();
  bool IsSleeping() const;

  // For couplings (rope, springs): 0 when kinematic or not in the world.
  float InverseMass() const;
  // World-space inverse inertia tensor (zero when kinematic or not in the world).
  glm::mat3 InverseInertiaWorld() const;
  bool InWorld() const { return slot_ >= 0; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsWorldImpl;
  void SettingsChanged();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezePositionX_ = false;
  bool freezePositionY_ = false;
  bool freezePositionZ_ = false;
  bool freezeRotationX_ = false;
  bool freezeRotationY_ = false;
  bool freezeRotationZ_ = false;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine
