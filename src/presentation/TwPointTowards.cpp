/*
 * Keeps an arrow on a centre object and turns it towards a target, hiding it on arrival and
 * showing it again when the target is out of reach. SetTarget supplies the target and distance,
 * and FixedUpdate does the moving, turning and raising of events. The model's own active state
 * serves as the reached-or-away state, so each event is raised on a change and not on every step.
 */
#include "presentation/TwPointTowards.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
#include "engine/data/Registry.h"

namespace Tidewell {

void TwPointTowards::Describe(engine::Describer<TwPointTowards>& d) {
  d.Field("CenterTarget", &TwPointTowards::CenterTarget, engine::Requirement::Required)
      .Field("Target", &TwPointTowards::Target)
      .Field("RotationSpeed", &TwPointTowards::RotationSpeed)
      .Field("MinDistance", &TwPointTowards::MinDistance)
      .Field("ToResetInstant", &TwPointTowards::ToResetInstant)
      .Field("model", &TwPointTowards::model, engine::Requirement::Required)
      .Field("centerDistanceSmall", &TwPointTowards::centerDistanceSmall)
      .Field("centerDistanceBig", &TwPointTowards::centerDistanceBig)
      .Field("pointerSmall", &TwPointTowards::pointerSmall)
      .Field("pointerBig", &TwPointTowards::pointerBig)
      .Operation("Enable", &TwPointTowards::Enable)
      .Operation("Disable", &TwPointTowards::Disable)
      .Operation("Show", &TwPointTowards::Show)
      .Operation("Hide", &TwPointTowards::Hide)
      .Operation("ResetTarget", &TwPointTowards::ResetTarget);
}

// Takes the starting visibility from the scene, so a model placed there hidden counts as not
// shown.
void TwPointTowards::Awake() {
  minDistance = MinDistance;
  _isVisible = IsModelShown();
}

void TwPointTowards::Enable() {
  _isEnabled = true;
  minDistance = MinDistance;
  Show();
}

void TwPointTowards::Disable() {
  _isEnabled = false;
  Hide();
}

// Disable clears _isEnabled before hiding, so a later Show does nothing until Enable is called.
void TwPointTowards::Show() {
  if (!_isEnabled) return;
  _isVisible = true;
  if (engine::SceneObject* arrow = model.Get()) arrow->SetActive(true);
}

void TwPointTowards::Hide() {
  _isVisible = false;
  if (engine::SceneObject* arrow = model.Get()) arrow->SetActive(false);
}

void TwPointTowards::SetTarget(engine::SceneObject* target, float distance, bool useBigPointer) {
  Target.Reset(target);
  // A distance of -1 leaves minDistance as it stands; Enable and ResetTarget are what bring back
  // the MinDistance setting.
  if (distance != -1) minDistance = distance;
  resetTarget = true;
  UpdatePointer(useBigPointer);
}

void TwPointTowards::ResetTarget() {
  Hide();
  Target.Reset();
  minDistance = MinDistance;
}

void TwPointTowards::UpdatePointer(bool useBigPointer) {
  if (engine::SceneObject* arrow = model.Get()) {
    engine::Vec3 local = arrow->GetTransform().LocalPosition();
    // Only the local z changes, which sets how far the model sits from the centre; x and y keep
    // their scene values.
    local.z = useBigPointer ? centerDistanceBig : centerDistanceSmall;
    arrow->GetTransform().SetLocalPosition(local);
  }
  if (engine::SceneObject* big = pointerBig.Get()) big->SetActive(useBigPointer);
  if (engine::SceneObject* small = pointerSmall.Get()) small->SetActive(!useBigPointer);
}

// Asks the model itself, so a change made from outside is noticed; _isVisible stands in when no
// model is set.
bool TwPointTowards::IsModelShown() const {
  const engine::SceneObject* arrow = model.Get();
  return arrow ? arrow->ActiveSelf() : _isVisible;
}

void TwPointTowards::FixedUpdate(float fixedDeltaTime) {
  engine::SceneObject* aim = Target.Get();
  if (!_isEnabled || !aim) return;
  engine::Transform& self = GetTransform();

  // Phase: sit on the centre.
  if (engine::SceneObject* center = CenterTarget.Get()) self.SetPosition(center->GetTransform().Position());

  // Phase: reached or away, in 3D.
  const engine::Vec3 direction = aim->GetTransform().Position() - self.Position();
  const float distance = glm::length(direction);
  if (distance <= minDistance) {
    if (IsModelShown()) {
      // Hiding comes before the raise, so handlers find the arrow already hidden, and the next
      // step within reach raises nothing.
      Hide();
      OnReachedTarget.Raise();
    }
    return;
  }
  if (!IsModelShown()) {
    Show();
    OnGetAwayFromTarget.Raise();
  }

  // Phase: turn. The look rotation keeps the arrow's own x and z quaternion parts (a turn about the
  // vertical axis only, for an upright arrow); renormalised so it stays a rotation.
  const engine::Quat current = self.Rotation();
  // The return above keeps this division from meeting a zero distance as long as minDistance is 0
  // or more.
  engine::Quat look = engine::LookRotation(direction / distance);
  look.x = current.x;
  look.z = current.z;
  _lookRotation = glm::normalize(look);
  // The request for a snap waits through steps spent within reach and is used up by the first step
  // that turns.
  if (resetTarget && ToResetInstant) {
    self.SetRotation(_lookRotation);
    resetTarget = false;
  } else {
    // Covers a share of the remaining turn per step: 0.02 s at RotationSpeed 10 gives 0.2, a fifth
    // of it. The clamp stops overshooting: at speed 100 the product is 2 and becomes 1, a full
    // turn to the target.
    self.SetRotation(
        glm::slerp(current, _lookRotation, std::clamp(fixedDeltaTime * RotationSpeed, 0.0f, 1.0f)));
  }
}

}  // namespace Tidewell
