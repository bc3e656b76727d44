/*
 * Runs a pick in two stages joined by a callback: a touch starts the flight, and the mover's
 * OnFinish brings control back to ExecutePick. The two flags keep a second touch or a second
 * finish from acting, and OnEnable clears them so the object can be used again.
 */
#include "character/PickableItem.h"

#include "engine/core/Callback.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "framework/MoveTowardsTarget.h"
#include "services/HapticManager.h"

void PickableItem::Describe(engine::Describer<PickableItem>& d) {
  d.Field("_moveTowardsTarget", &PickableItem::_moveTowardsTarget, engine::Requirement::Required)
      .Field("_haptickOnPick", &PickableItem::_haptickOnPick)
      .Field("_delayEnablePickable", &PickableItem::_delayEnablePickable);
}

void PickableItem::OnEnable() {
  _isMovingTowardsTarget = false;
  _isPicked = false;
  _timeEnabled = GetTime().NowTicks();
}

float PickableItem::TimeEnabled() const {
  // Subtracts in whole ticks and converts afterwards, so precision doesn't fade as the clock
  // grows.
  return static_cast<float>(engine::Time::ToSeconds(GetTime().NowTicks() - _timeEnabled));
}

// Only a body picks: another trigger volume the item meets (a zone marker it lands in) is no picker.
void PickableItem::OnTriggerEnter(engine::Collider& other) {
  if (other.IsTrigger()) return;
  StartPick(other.Object());
}

void PickableItem::StartPick(engine::SceneObject& other) {
  if (_isMovingTowardsTarget || _isPicked) return;
  // With a delay of 0.5, a touch at 0.3 s is dropped and one at 0.5 s is accepted.
  if (TimeEnabled() < _delayEnablePickable || !IsPickable()) return;
  MoveTowardsTarget* mover = _moveTowardsTarget.Get();
  if (!mover) return;
  // The mover outlives a single flight, so without this a reused item would add ExecutePick once
  // more per pick.
  mover->OnFinish.RemoveAll();
  mover->OnFinish.Add(engine::Callback<>(this, &PickableItem::ExecutePick));
  mover->Init(GetTransform().Position(), GetTransform().Rotation(), other, engine::Vec3(0, 0, 0));
  _isMovingTowardsTarget = true;
}

void PickableItem::ExecutePick() {
  if (_isPicked) return;
  if (TimeEnabled() < _delayEnablePickable || !IsPickable()) return;
  OnItemPicked();
  if (_haptickOnPick) {
    if (HapticManager* haptics = HapticManager::Instance()) haptics->PlayHaptic();
  }
  _isPicked = true;
  // Last, so the effect and the haptics run while the item is still active.
  Object().SetActive(false);
}
