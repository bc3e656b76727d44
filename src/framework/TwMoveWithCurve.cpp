#include "framework/TwMoveWithCurve.h"

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "framework/TwMotion.h"

namespace Tidewell {

void TwMoveWithCurve::Describe(engine::Describer<TwMoveWithCurve>& d) {
  d.Field("distanceFromTarget", &TwMoveWithCurve::distanceFromTarget)
      .Field("duration", &TwMoveWithCurve::duration)
      .Field("speed", &TwMoveWithCurve::speed)
      .Field("speedRotation", &TwMoveWithCurve::speedRotation)
      .Field("toRotate", &TwMoveWithCurve::toRotate)
      .Field("toDisableOnFinish", &TwMoveWithCurve::toDisableOnFinish)
      .Field("clampOnFinish", &TwMoveWithCurve::clampOnFinish)
      .Field("curvePosUseVector3", &TwMoveWithCurve::curvePosUseVector3);
}

void TwMoveWithCurve::Init(engine::SceneObject& origin, engine::SceneObject& to, engine::SceneObject& via) {
  originPos = origin.GetTransform().Position();
  target.Reset(&to);
  targetPos = to.GetTransform().Position();
  _targetIsObject = true;
  GetTransform().SetRotation(origin.GetTransform().Rotation());
  Begin(via);
}

void TwMoveWithCurve::Init(engine::SceneObject& origin, const engine::Vec3& to, engine::SceneObject& via) {
  Init(origin.GetTransform().Position(), to, via);
}

void TwMoveWithCurve::Init(const engine::Vec3& origin, const engine::Vec3& to, engine::SceneObject& via) {
  originPos = origin;
  target.Reset();
  targetPos = to;
  _targetIsObject = false;
  Begin(via);
}

void TwMoveWithCurve::Begin(engine::SceneObject& via) {
  curvePoint.Reset(&via);
  _curvePointV3 = via.GetTransform().Position();
  _returnTime = 0;
  _isInitialized = true;
  // Raised last, so listeners find the new path fully set up.
  OnStart.Raise();
}

engine::Vec3 TwMoveWithCurve::CurrentTarget() {
  // Refreshes the stored position while the target object exists; after that the last known
  // position keeps serving as the goal.
  if (_targetIsObject && target) targetPos = target->GetTransform().Position();
  return targetPos;
}

engine::Vec3 TwMoveWithCurve::CurrentCurvePoint() {
  if (!curvePosUseVector3 && curvePoint) return curvePoint->GetTransform().Position();
  return _curvePointV3;
}

void TwMoveWithCurve::Update(float deltaTime) {
  if (!_isInitialized) return;
  engine::Transform& self = GetTransform();
  const engine::Vec3 p2 = CurrentTarget();

  // Finish check.
  if (_returnTime >= duration || glm::distance(self.Position(), p2) <= distanceFromTarget) {
    Finish();
    return;
  }

  // Quadratic Bezier at t.
  const engine::Vec3 p0 = originPos;
  const engine::Vec3 p1 = CurrentCurvePoint();
  // With the default duration of 1, t is still below 1 here because the finish check came first,
  // so without clampOnFinish the object can stop just short of the target.
  const float t = static_cast<float>(_returnTime);
  const float u = 1.0f - t;
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25; they add up to 1 for every t.
  const engine::Vec3 position = u * u * p0 + 2.0f * u * t * p1 + t * t * p2;

  // Turn towards a target object's rotation, at most speedRotation degrees this frame.
  engine::Quat rotation = self.Rotation();
  if (toRotate && _targetIsObject && target) {
    // With the default limit of 0 this returns the rotation unchanged.
    rotation = TwMotion::RotateTowards(rotation, target->GetTransform().Rotation(), speedRotation);
  }

  self.SetPositionAndRotation(position, rotation);
  // Whole ticks of frame time, so that t reaches a whole duration on the frame it should.
  _returnTime += engine::Time::ToSeconds(engine::Time::ToTicks(deltaTime)) * speed;
}

void TwMoveWithCurve::Finish() {
  // CurrentTarget reads a live target again, so the snap goes to where it is now.
  if (clampOnFinish) GetTransform().SetPosition(CurrentTarget());
  OnFinish.Raise();
  OnFinish.RemoveAll();
  _isInitialized = false;
  // Comes last, so OnFinish listeners run before the object is deactivated.
  if (toDisableOnFinish) Object().SetActive(false);
}

}  // namespace Tidewell
