/*
 * Steers an object by keeping a goal point and a wanted facing, and closing in on both at each
 * fixed step. SetDestination and FollowTarget choose where GoalPosition reads the goal from, and
 * both re-arm the arrival check. FixedUpdate then runs arrival, turning and walking in that order,
 * so a destination set by an arrival listener already steers the same step.
 */
#include "character/MovementController.h"

#include "character/CharacterMotion.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

void MovementController::Describe(engine::Describer<MovementController>& d) {
  d.Field("_speedMovementDefault", &MovementController::_speedMovementDefault)
      .Field("_speedRotationDefault", &MovementController::_speedRotationDefault)
      .Field("_minDistanceToDestination", &MovementController::_minDistanceToDestination)
      .Field("_repeatInvoke", &MovementController::_repeatInvoke)
      .Field("_repeatInvokeDelay", &MovementController::_repeatInvokeDelay)
      .Operation("ResetSpeed", &MovementController::ResetSpeed)
      .Operation("ResetInvoke", &MovementController::ResetInvoke)
      .Operation("FollowTarget", &MovementController::FollowTarget);
}

void MovementController::Awake() {
  _movementSpeed = _speedMovementDefault;
  _rotationSpeed = _speedRotationDefault;
  // Starts from the present facing, so a mover that isn't turning towards a goal holds it instead
  // of blending to the identity rotation.
  _rotation = GetTransform().Rotation();
}

void MovementController::SetDestination(const engine::Vec3& destination) {
  _destination = destination;
  _isFollowingTarget = false;
  _isInvokedReachDestination = false;
}

void MovementController::FollowTarget(engine::SceneObject* target) {
  _targetToFollow = target;
  // Stored at once, so the goal is right even if the target is destroyed before the next fixed
  // step. With a null target the earlier stored position remains the goal.
  if (target) _lastTargetPosition = target->GetTransform().Position();
  _isFollowingTarget = true;
  _isInvokedReachDestination = false;
}

void MovementController::SetSpeed(float speedMovement, float speedRotation) {
  _movementSpeed = speedMovement;
  _rotationSpeed = speedRotation;
}

void MovementController::ResetSpeed() {
  SetSpeed(_speedMovementDefault, _speedRotationDefault);
}

void MovementController::ResetInvoke() {
  _isInvokedReachDestination = false;
}

engine::Vec3 MovementController::GoalPosition() const {
  if (!_isFollowingTarget) return _destination;
  const engine::SceneObject* target = _targetToFollow.Get();
  return target ? target->GetTransform().Position() : _lastTargetPosition;
}

bool MovementController::IsReachedDestination() {
  // The distance is refreshed by this call alone, so DistanceFromTarget() keeps its old value
  // while the arrival check is skipped.
  _distanceFromTarget = glm::distance(GetTransform().Position(), GoalPosition());
  return _distanceFromTarget <= _minDistanceToDestination;
}

void MovementController::RotateInAngle(float angle) {
  _rotationToAdd = glm::angleAxis(glm::radians(angle), engine::Vec3(0, 1, 0));
  // Holds only while _toRotateTowardsDestination is off; otherwise the next turning step replaces
  // it with the direction to the goal.
  _rotation = GetTransform().Rotation() * _rotationToAdd;
}

void MovementController::CalcRotationTowards(const engine::Vec3& direction) {
  // A zero vector has no direction to look along, which happens when the mover stands exactly on
  // its goal.
  if (glm::dot(direction, direction) > 0) _rotation = engine::LookRotation(direction);
}

// Skipped only when an arrival was raised since the last reset, the mover is not following, repeat
// invoke is on and the repeat delay has passed since that arrival.
bool MovementController::SkipsArrivalCheck() const {
  // With a delay of 4 and the last arrival at 10 s, checks stop from 14 s. Each arrival renews the
  // time, so the delay runs out only after the mover has been out of range that long.
  return _isInvokedReachDestination && !_isFollowingTarget && _repeatInvoke &&
         GetTime().Now() - _lastInvokeTime >= _repeatInvokeDelay;
}

void MovementController::FixedUpdate(float fixedDeltaTime) {
  if (const engine::SceneObject* target = _targetToFollow.Get()) {
    _lastTargetPosition = target->GetTransform().Position();
  }

  // 1. Arrival.
  if (!SkipsArrivalCheck() && IsReachedDestination()) {
    // Time and mark are set before the event, so a listener that calls SetDestination or
    // ResetInvoke clears the mark for good rather than having it set again afterwards.
    _lastInvokeTime = GetTime().Now();
    _isInvokedReachDestination = true;
    OnReachedDestination.Raise();
  }

  engine::Transform& transform = GetTransform();
  // 2. Turning about the vertical axis only.
  if (!_isRotationForebidden) {
    if (_toRotateTowardsDestination) CalcRotationTowards(GoalPosition() - transform.Position());
    // x and z hold the tilt; without them w and y describe a turn about the vertical, so a higher
    // or lower goal doesn't pitch the mover.
    _rotation.x = 0;
    _rotation.z = 0;
    // The blend weight is step time times rate: a 0.02 s step at rate 5 gives 0.1.
    transform.SetRotation(
        character_detail::BlendRotation(transform.Rotation(), _rotation, fixedDeltaTime * _rotationSpeed));
  }

  // 3. Walking forwards.
  if (!_isMovementForebidden)
    transform.SetPosition(transform.Position() + transform.Forward() * _movementSpeed);
}
