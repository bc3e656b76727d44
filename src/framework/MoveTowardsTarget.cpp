/*
 * Moves an object along an eased straight line from an origin to a target. The Init forms record
 * where each end comes from and all pass through Begin, which restarts the clock; Update then
 * checks for the finish, places the object and only afterwards advances the clock. CurrentOrigin
 * and CurrentTarget refresh the cached ends from live objects, and Finish closes the move until
 * the next Init.
 */
#include "framework/MoveTowardsTarget.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

void MoveTowardsTarget::Describe(engine::Describer<MoveTowardsTarget>& d) {
  d.Field("distanceFromTarget", &MoveTowardsTarget::distanceFromTarget)
      .Field("duration", &MoveTowardsTarget::duration)
      .Field("toRotate", &MoveTowardsTarget::toRotate)
      .Field("toDisableOnFinish", &MoveTowardsTarget::toDisableOnFinish)
      .Field("animationCurve", &MoveTowardsTarget::animationCurve)
      .Field("lockYAxis", &MoveTowardsTarget::lockYAxis)
      .Field("clampOnFinish", &MoveTowardsTarget::clampOnFinish)
      .Field("_keepUpdateAfterFinish", &MoveTowardsTarget::_keepUpdateAfterFinish)
      .Operation("Finish", &MoveTowardsTarget::Finish);
}

void MoveTowardsTarget::Init(engine::SceneObject& origin, engine::SceneObject& target,
                             engine::SceneObject* curvePoint) {
  Init(origin, target.GetTransform().Position(), curvePoint);
}

void MoveTowardsTarget::Init(engine::SceneObject& origin, const engine::Vec3& targetPosition,
                             engine::SceneObject* curvePoint) {
  _origin.Reset(&origin);
  _followOrigin = true;
  _originPos = origin.GetTransform().Position();
  // Dropping the old target and its flag matters when a mover is reused: an earlier Init may have
  // left it following an object.
  _target.Reset();
  _followTarget = false;
  _targetPos = targetPosition;
  _curvePoint.Reset(curvePoint);
  _curvePointPos = curvePoint ? curvePoint->GetTransform().Position() : engine::Vec3(0, 0, 0);
  GetTransform().SetRotation(origin.GetTransform().Rotation());
  Begin();
}

void MoveTowardsTarget::Init(const engine::Vec3& originPos, const engine::Quat& originRotation,
                             engine::SceneObject& target, const engine::Vec3& curvePoint) {
  _origin.Reset();
  _followOrigin = false;
  _originPos = originPos;
  _target.Reset(&target);
  _followTarget = true;
  _targetPos = target.GetTransform().Position();
  _curvePoint.Reset();
  _curvePointPos = curvePoint;
  GetTransform().SetPositionAndRotation(originPos, originRotation);
  Begin();
}

void MoveTowardsTarget::Begin() {
  _returnTime = 0;
  lastPos = GetTransform().Position();
  _isInitialized = true;
  // Raised last, so handlers see the move fully set up.
  OnStart.Raise();
}

double MoveTowardsTarget::ReturnTime() const {
  return engine::Time::ToSeconds(_returnTime);
}

engine::Vec3 MoveTowardsTarget::CurrentTarget() {
  // Once the followed object is gone the cached position stays, and the move carries on to the
  // place last seen.
  if (_followTarget && _target) _targetPos = _target->GetTransform().Position();
  return _targetPos;
}

engine::Vec3 MoveTowardsTarget::CurrentOrigin() {
  if (_followOrigin && _origin) _originPos = _origin->GetTransform().Position();
  return _originPos;
}

void MoveTowardsTarget::Update(float deltaTime) {
  if (!_isInitialized) return;
  engine::Transform& self = GetTransform();
  engine::Vec3 target = CurrentTarget();

  // Finish check.
  if (!_keepUpdateAfterFinish && (_returnTime >= engine::Time::ToTicks(duration) ||
                                  glm::distance(self.Position(), target) <= distanceFromTarget)) {
    Finish();
    return;
  }

  // Place along the eased line.
  const engine::Vec3 origin = CurrentOrigin();
  // Changes only the local copy, after the distance check: that check and the snap in Finish still
  // use the target's real height.
  if (lockYAxis) target.y = origin.y;
  // A duration of 0 gets this far only with _keepUpdateAfterFinish; it counts as complete, which
  // avoids dividing by zero.
  const double fraction = duration > 0 ? engine::Time::ToSeconds(_returnTime) / duration : 1.0;
  // The clamp keeps a curve that overshoots, or a fraction above 1, from carrying the object
  // beyond either end.
  const float f = std::clamp(animationCurve.Evaluate(static_cast<float>(fraction)), 0.0f, 1.0f);
  const engine::Vec3 position = origin + (target - origin) * f;

  // Turn along movement that came from elsewhere since the last frame.
  engine::Quat rotation = self.Rotation();
  const engine::Vec3 present = self.Position();
  // lastPos holds the result of the previous own step, so a difference means something else moved
  // the object. The test also keeps a zero direction out of LookRotation.
  if (toRotate && present != lastPos) rotation = engine::LookRotation(present - lastPos);

  self.SetPositionAndRotation(position, rotation);
  // Advanced after placing, so the first placement uses time 0. With duration 1 and frames of 0.25
  // s the object is placed at 0, 0.25, 0.5 and 0.75, and the fifth Update finishes.
  _returnTime += engine::Time::ToTicks(deltaTime);
  lastPos = self.Position();  // read back: under a parent the world position may round differently
}

void MoveTowardsTarget::Finish() {
  if (clampOnFinish) GetTransform().SetPosition(CurrentTarget());
  // Cleared before OnFinish is raised, so a handler that calls Init again does not have its new
  // move switched off here.
  _isInitialized = false;
  OnFinish.Raise();
  if (toDisableOnFinish) Object().SetActive(false);
}
