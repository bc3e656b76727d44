#pragma once

#include <cstdint>

#include "catching/CatchingChannels.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class DraggableItem;

// The short flight of a dropped item into its drop target: after _delayStartAnimate seconds the item's
// body moves each fixed step, x and z linearly from where it was to where the target was when the
// flight began, its height = start height + _curveY(t) (t = elapsed / _dragDurtaion); once
// _dragDurtaion seconds have passed the body is put on the target's current position and
// _reachedTargetChannel is raised with the item.
class DraggableDropAnimator : public engine::Component {
 public:
  static void Describe(engine::Describer<DraggableDropAnimator>& d);

  // --- settings ---
  float _delayStartAnimate = 0;    // seconds of game time before the flight
  bool _toChangeLayer = false;     // move the animator's object to _layerOnAnimate when it starts
  int32_t _layerOnAnimate = 0;     // layer number 0..31
  float _dragDurtaion = 0;         // seconds: the flight time
  engine::AnimationCurve _curveY;  // height offset (world units) over t in [0, 1]
  engine::Ref<DraggableItem> _draggableItem;
  DraggableItemEventChannelSO* _reachedTargetChannel = nullptr;

  // Starts the flight to `target` (a new call restarts it).
  void AnimateToTarget(engine::SceneObject* target);

 private:
  engine::Routine Animate();
  // The target's position now, or where it was last seen once it is gone.
  engine::Vec3 TargetPosition();

  engine::Ref<engine::SceneObject> _target;
  engine::Vec3 _targetPosition{0, 0, 0};
  engine::RoutineHandle _routine;
};
