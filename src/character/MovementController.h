#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// The steering mover of creatures: every fixed step it checks for arrival, turns towards its
// destination (or the object it follows) and walks forwards. It sets the position directly; it does
// not use physics.
//
// Arrival: while within _minDistanceToDestination it raises OnReachedDestination at every fixed step;
// listeners set a new destination or stop it. With _repeatInvoke on, once an arrival was raised and
// more than _repeatInvokeDelay seconds of game time have passed since, it stops checking (while not
// following) until the next SetDestination, FollowTarget or ResetInvoke.
class MovementController : public engine::Component {
 public:
  static void Describe(engine::Describer<MovementController>& d);

  // --- settings ---
  float _speedMovementDefault = 0.05f;  // world units per fixed step
  float _speedRotationDefault = 5;      // turn blend rate, per second
  float _minDistanceToDestination = 1;  // world units
  bool _repeatInvoke = false;
  float _repeatInvokeDelay = 4;  // seconds of game time

  engine::Event<> OnReachedDestination;

  // --- flags ---
  bool IsMovementForebidden() const { return _isMovementForebidden; }
  void SetIsMovementForebidden(bool value) { _isMovementForebidden = value; }
  bool IsRotationForebidden() const { return _isRotationForebidden; }
  void SetIsRotationForebidden(bool value) { _isRotationForebidden = value; }
  bool ToRotateTowardsDestination() const { return _toRotateTowardsDestination; }
  void SetToRotateTowardsDestination(bool value) { _toRotateTowardsDestination = value; }
  bool IsFollowingTarget() const { return _isFollowingTarget; }

  // Walks to `destination` (world): stops following and clears the arrival mark.
  void SetDestination(const engine::Vec3& destination);
  // Follows `target`'s position: clears the arrival mark. A target that is destroyed leaves the mover
  // heading for the position it last had.
  void FollowTarget(engine::SceneObject* target);
  // World units per fixed step, and the turn blend rate per second.
  void SetSpeed(float speedMovement, float speedRotation);
  void ResetSpeed();
  void ResetInvoke();

  // Distance to the followed object (when following) or the destination, kept in _distanceFromTarget;
  // true when it is at most _minDistanceToDestination.
  bool IsReachedDestination();
  // Wanted facing = the present facing turned by `angle` degrees about the vertical axis.
  void RotateInAngle(float angle);
  // Wanted facing = looking along `direction` (a direction, not a position); a zero vector keeps it.
  void CalcRotationTowards(const engine::Vec3& direction);

  engine::Vec3 Destination() const { return _destination; }
  float DistanceFromTarget() const { return _distanceFromTarget; }

  void Awake() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  bool SkipsArrivalCheck() const;
  // The point being walked to: the followed object's position, else the destination.
  engine::Vec3 GoalPosition() const;

  engine::Vec3 _destination{0, 0, 0};
  engine::Quat _rotation{1, 0, 0, 0};  // the wanted facing
  float _movementSpeed = 0;
  float _rotationSpeed = 0;
  engine::Quat _rotationToAdd{1, 0, 0, 0};
  bool _isInvokedReachDestination = false;
  engine::Ref<engine::SceneObject> _targetToFollow;
  engine::Vec3 _lastTargetPosition{0, 0, 0};  // where the followed object was last seen
  float _distanceFromTarget = 0;
  double _lastInvokeTime = 0;  // game time of the last arrival event
  bool _isMovementForebidden = false;
  bool _isRotationForebidden = false;
  bool _toRotateTowardsDestination = true;
  bool _isFollowingTarget = false;
};
