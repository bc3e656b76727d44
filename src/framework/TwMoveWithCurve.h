#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace Tidewell {

// A mover along a quadratic Bezier curve: from the origin position through the curve point to the
// target, the curve parameter t advancing by `speed` per second (with the defaults 0 to 1 in about
// 0.67 s). The target and the curve point may be live objects, so the path keeps bending towards
// where they are now.
//
// It finishes at the first frame that finds t >= duration or the target within distanceFromTarget:
// snap onto the target (clampOnFinish), raise OnFinish, then drop every OnFinish listener (each Init
// needs its own), stop, and deactivate its object (toDisableOnFinish).
class TwMoveWithCurve : public engine::Component {
 public:
  static void Describe(engine::Describer<TwMoveWithCurve>& d);

  // --- settings ---
  float distanceFromTarget = 0;  // world units at which the target counts as reached
  float duration = 1;            // end value of the curve parameter
  float speed = 1.5f;            // curve parameter per second of game time
  float speedRotation = 0;       // most degrees turned per frame towards the target's rotation
  bool toRotate = true;          // turn towards a target object's rotation
  bool toDisableOnFinish = true;
  bool clampOnFinish = false;
  bool curvePosUseVector3 = false;  // take the curve point's position once, at Init

  engine::Event<> OnStart;   // raised by every Init
  engine::Event<> OnFinish;  // listeners are removed after each finish

  // From `origin`'s position now towards `to`, followed live; takes the origin's rotation.
  void Init(engine::SceneObject& origin, engine::SceneObject& to, engine::SceneObject& via);
  // From `origin`'s position now towards the fixed `to`.
  void Init(engine::SceneObject& origin, const engine::Vec3& to, engine::SceneObject& via);
  // Between two fixed positions.
  void Init(const engine::Vec3& origin, const engine::Vec3& to, engine::SceneObject& via);

  bool IsInitialized() const { return _isInitialized; }

  void Update(float deltaTime) override;

 private:
  void Begin(engine::SceneObject& via);
  void Finish();
  engine::Vec3 CurrentTarget();
  engine::Vec3 CurrentCurvePoint();

  engine::Vec3 originPos{0, 0, 0};
  engine::Vec3 targetPos{0, 0, 0};  // fixed target, or the followed one's last known position
  engine::Vec3 _curvePointV3{0, 0,
                             0};  // curve point at Init (used when curvePosUseVector3, or once it is gone)
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SceneObject> curvePoint;
  bool _targetIsObject = false;
  bool _isInitialized = false;
  double _returnTime = 0;  // the curve parameter t
};

}  // namespace Tidewell
