/*
 * Moves a dropped item's body along a curve to its drop target, then announces the arrival on a
 * channel. AnimateToTarget records the target and starts the Animate routine, which waits out the
 * delay, asks the item for its body and advances it one fixed step at a time. An item that hears
 * the announcement and finds itself named disables itself.
 */
#include "catching/DraggableDropAnimator.h"

#include "catching/DraggableItem.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

void DraggableDropAnimator::Describe(engine::Describer<DraggableDropAnimator>& d) {
  d.Field("_delayStartAnimate", &DraggableDropAnimator::_delayStartAnimate)
      .Field("_toChangeLayer", &DraggableDropAnimator::_toChangeLayer)
      .Field("_layerOnAnimate", &DraggableDropAnimator::_layerOnAnimate)
      .Field("_dragDurtaion", &DraggableDropAnimator::_dragDurtaion)
      .Field("_curveY", &DraggableDropAnimator::_curveY)
      .Field("_draggableItem", &DraggableDropAnimator::_draggableItem, engine::Requirement::Required)
      .Field("_reachedTargetChannel", &DraggableDropAnimator::_reachedTargetChannel);
}

void DraggableDropAnimator::AnimateToTarget(engine::SceneObject* target) {
  _target.Reset(target);
  if (target) _targetPosition = target->GetTransform().Position();
  if (_toChangeLayer) Object().SetLayer(_layerOnAnimate);
  // The running flight is stopped first; otherwise two routines would move the same body.
  if (_routine) StopRoutine(_routine);
  _routine = StartRoutine(Animate());
}

engine::Vec3 DraggableDropAnimator::TargetPosition() {
  // A target destroyed during the flight: the flight ends where the target was last seen.
  if (_target) _targetPosition = _target->GetTransform().Position();
  return _targetPosition;
}

engine::Routine DraggableDropAnimator::Animate() {
  co_await engine::WaitSeconds{_delayStartAnimate};

  engine::Ref<engine::SceneObject> body(_draggableItem ? _draggableItem->GetBodyTransform() : nullptr);
  if (!body) co_return;
  const engine::Vec3 start = body->GetTransform().Position();
  const engine::Vec3 end = TargetPosition();
  // Elapsed time in whole ticks, so that a flight of whole fixed steps ends on its last step.
  const int64_t duration = engine::Time::ToTicks(_dragDurtaion);
  int64_t elapsed = 0;
  while (true) {
    // The body can be destroyed while the routine is suspended; the flight then ends without
    // raising the channel.
    if (!body) co_return;
    // Tested before the division below, so a duration of zero puts the body on the target at once
    // and never divides by zero.
    if (elapsed >= duration) {
      body->GetTransform().SetPosition(TargetPosition());
      if (_reachedTargetChannel && _draggableItem) _reachedTargetChannel->RaiseEvent(_draggableItem.Get());
      co_return;
    }
    const float t = static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(duration));
    // The end height plays no part until the final placement: from x 0 and height 1 towards x 4, a
    // curve value of 2 at t = 0.5 gives x 2 and height 3.
    body->GetTransform().SetPosition(
        {start.x + (end.x - start.x) * t, start.y + _curveY.Evaluate(t), start.z + (end.z - start.z) * t});
    co_await engine::WaitFixedStep{};
    elapsed += engine::Time::kFixedStepTicks;
  }
}
