#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace Tidewell {

// A 3D arrow around the keeper that turns, about the vertical axis, towards one target. Same show and
// hide rules as the waypoint line, but on the full 3D distance: each fixed step while enabled and aimed
// it hides its model within minDistance of the target and shows it again further away, raising
// OnReachedTarget / OnGetAwayFromTarget only on a change.
class TwPointTowards : public engine::Component {
 public:
  static void Describe(engine::Describer<TwPointTowards>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> CenterTarget;  // the arrow sits here
  engine::Ref<engine::SceneObject> Target;
  float RotationSpeed = 0;                 // turn blend rate per second
  float MinDistance = 5;                   // world units
  bool ToResetInstant = true;              // a new target turns the arrow at once
  engine::Ref<engine::SceneObject> model;  // the arrow
  float centerDistanceSmall = 4;           // world units along the model's local forward axis
  float centerDistanceBig = 0;
  engine::Ref<engine::SceneObject> pointerSmall;
  engine::Ref<engine::SceneObject> pointerBig;

  engine::Event<> OnReachedTarget;
  engine::Event<> OnGetAwayFromTarget;

  void Enable();
  void Disable();
  void Show();
  void Hide();
  // Aims at `target`; a distance other than -1 (world units) replaces minDistance; the next step turns
  // at once when ToResetInstant. Places the model for the big or the small pointer.
  void SetTarget(engine::SceneObject* target, float distance = -1, bool useBigPointer = false);
  void ResetTarget();
  // Moves the model along its local forward axis to the big or small distance and shows only the
  // matching pointer.
  void UpdatePointer(bool useBigPointer);

  // --- read-only state ---
  bool IsEnabled() const { return _isEnabled; }
  bool IsVisible() const { return _isVisible; }
  float CurrentMinDistance() const { return minDistance; }

  void Awake() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  bool IsModelShown() const;

  float minDistance = 5;
  bool resetTarget = false;
  engine::Quat _lookRotation{1, 0, 0, 0};
  bool _isEnabled = true;
  bool _isVisible = false;
};

}  // namespace Tidewell
