#pragma once

#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// An eased straight-line mover: between Init and its finish it places its object, each frame, at
// origin + (target - origin) x f, f being animationCurve at (seconds since Init / duration), clamped
// to [0, 1]. Origin and target are fixed positions or live objects, depending on the Init form.
//
// It finishes at the first frame that finds `duration` seconds gone or the target within
// distanceFromTarget (with the default 0: on time, not on arrival; the last placed step is then
// the one before the duration ran out, so clampOnFinish puts it exactly on the target). Finish:
// snap onto the target (clampOnFinish), stop, raise OnFinish, deactivate its object
// (toDisableOnFinish). With _keepUpdateAfterFinish it never finishes and, past the duration, rides
// on the (possibly moving) target.
//
// Turning (toRotate): it faces along any movement that did not come from its own steps (a moving
// parent, say); its own steps never turn it.
class MoveTowardsTarget : public engine::Component {
 public:
  static void Describe(engine::Describer<MoveTowardsTarget>& d);

  // --- settings ---
  float distanceFromTarget = 0;  // world units at which the target counts as reached
  float duration = 1;            // seconds of the move
  bool toRotate = true;
  bool toDisableOnFinish = true;
  engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear();  // time fraction -> way fraction
  bool lockYAxis = false;  // aim at the origin's height all the way
  bool clampOnFinish = false;
  bool _keepUpdateAfterFinish = false;

  engine::Event<> OnStart;  // raised by every Init
  engine::Event<> OnFinish;

  // Follows `origin` live; the target is `target`'s position now. Takes the origin's rotation.
  void Init(engine::SceneObject& origin, engine::SceneObject& target, engine::SceneObject* curvePoint);
  // Follows `origin` live towards the fixed `targetPosition`. Takes the origin's rotation.
  void Init(engine::SceneObject& origin, const engine::Vec3& targetPosition, engine::SceneObject* curvePoint);
  // From the fixed `originPos` (placed there with `originRotation` now) towards `target`, followed live.
  void Init(const engine::Vec3& originPos, const engine::Quat& originRotation, engine::SceneObject& target,
            const engine::Vec3& curvePoint);
  // Ends the move now (see above).
  void Finish();

  bool IsInitialized() const { return _isInitialized; }
  // Seconds of game time since Init.
  double ReturnTime() const;

  void Update(float deltaTime) override;

 private:
  void Begin();
  engine::Vec3 CurrentTarget();
  engine::Vec3 CurrentOrigin();

  engine::Ref<engine::SceneObject> _origin;  // followed when set
  engine::Ref<engine::SceneObject> _target;  // followed when set
  bool _followOrigin = false;
  bool _followTarget = false;
  engine::Vec3 _originPos{0, 0, 0};  // fixed origin, or the followed one's last known position
  engine::Vec3 _targetPos{0, 0, 0};  // fixed target, or the followed one's last known position
  // Kept for callers that hand one over; it does not shape this mover's straight path.
  engine::Ref<engine::SceneObject> _curvePoint;
  engine::Vec3 _curvePointPos{0, 0, 0};
  bool _isInitialized = false;
  int64_t _returnTime = 0;  // engine::Time ticks since Init, exact over whole frames
  engine::Vec3 lastPos{0, 0, 0};
};
