/*
 * Moves an area of the level through its states Disabled, Locked, Unlockable and Unlocked, and
 * restores the saved one in Init. An unlockable area opens through UnlockArea, reached at once,
 * after the lock animation's delay, or after something enters its trigger, whichever comes first.
 * UnlockArea prepares the player and camera, and CompleteUnlock then sets the final state, saves
 * it and tells listeners and analytics. The two flags _isUnlocking and _isCompleting keep these
 * routes from running the unlock twice, and SetUnlockable resets both.
 */
#include "progression/UnlockableArea.h"

#include <fmt/format.h>

#include "character/CharacterMovement.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SaveStore.h"
#include "presentation/CameraManager.h"
#include "presentation/RopeDisplay.h"
#include "services/AnalyticsManager.h"

namespace {
void SetActiveIfSet(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void UnlockableArea::Describe(engine::Describer<UnlockableArea>& d) {
  d.Field("_objEnableOnUnlock", &UnlockableArea::_objEnableOnUnlock)
      .Field("_delayEnableOnPurchase", &UnlockableArea::_delayEnableOnPurchase)
      .Field("_parentLocked", &UnlockableArea::_parentLocked, engine::Requirement::Required)
      .Field("_animLock", &UnlockableArea::_animLock)
      .Field("_lockedRopeDisplay", &UnlockableArea::_lockedRopeDisplay)
      .Field("_delayUnlockAnimation", &UnlockableArea::_delayUnlockAnimation)
      .Field("_durationUnlock", &UnlockableArea::_durationUnlock)
      .Field("_parentUnlockable", &UnlockableArea::_parentUnlockable, engine::Requirement::Required)
      .Field("_enableZoomedCameraOnUnlock", &UnlockableArea::_enableZoomedCameraOnUnlock)
      .Field("_toMovePlayerOnUnlock", &UnlockableArea::_toMovePlayerOnUnlock)
      .Field("_posPlayerOnUnlock", &UnlockableArea::_posPlayerOnUnlock)
      .Field("_unlockEffectTemplate", &UnlockableArea::_unlockEffectTemplate)
      .Field("_trashChannel", &UnlockableArea::_trashChannel)
      .Field("_keySavingId", &UnlockableArea::_keySavingId)
      .Field("_keySavingState", &UnlockableArea::_keySavingState)
      .Field("Unlocked", &UnlockableArea::Unlocked)
      .Operation("Init", &UnlockableArea::Init)
      .Operation("SetDisabled", &UnlockableArea::SetDisabled)
      .Operation("SetLocked", &UnlockableArea::SetLocked)
      .Operation("SetUnlockable", &UnlockableArea::SetUnlockable)
      .Operation("SetUnlocked", &UnlockableArea::SetUnlocked)
      .Operation("UnlockArea", &UnlockableArea::UnlockArea)
      .Operation("Save", &UnlockableArea::Save);
}

void UnlockableArea::Init() {
  // Without a saved value the area starts Disabled. Unlocked is passed as the upper bound, so a
  // state added after it would need this bound raised.
  const UnlockableAreaState saved =
      engine::LoadSaved(GetServices().saveStore, StateKey(), UnlockableAreaState::Disabled,
                        engine::SaveEnumUpTo{UnlockableAreaState::Unlocked});
  switch (saved) {
    case UnlockableAreaState::Disabled:
      SetDisabled();
      break;
    case UnlockableAreaState::Locked:
      // Save writes the state but not the rope id, so a restored lock uses rope 0.
      SetLocked(0);
      break;
    case UnlockableAreaState::Unlockable:
      // A game saved while the area was unlockable finishes the unlock on load, without the
      // animation delay.
      SetUnlockable(true);
      break;
    case UnlockableAreaState::Unlocked:
      // Goes straight to the final state and skips CompleteUnlock, so loading does not repeat the
      // effect, the Unlocked event or the analytics report.
      SetUnlocked();
      break;
  }
}

void UnlockableArea::SetDisabled() {
  // A delayed unlock still pending from an earlier state would otherwise open the area after it
  // was disabled.
  CancelInvoke(&UnlockableArea::UnlockArea);
  SetActiveIfSet(_objEnableOnUnlock, false);
  _currentState = UnlockableAreaState::Disabled;
  Object().SetActive(false);
}

void UnlockableArea::SetLocked(int32_t ropeId) {
  CancelInvoke(&UnlockableArea::UnlockArea);
  Object().SetActive(true);
  SetActiveIfSet(_objEnableOnUnlock, false);
  _lockRopeId = ropeId;
  SetActiveIfSet(_parentLocked, true);
  SetActiveIfSet(_parentUnlockable, false);
  if (RopeDisplay* display = _lockedRopeDisplay.Get()) display->Init(_lockRopeId);
  _currentState = UnlockableAreaState::Locked;
}

void UnlockableArea::SetUnlockable(bool isInstant) {
  CancelInvoke(&UnlockableArea::UnlockArea);
  // A completion may still be waiting for the camera delay; it is dropped along with the flags so
  // the unlock can start afresh.
  CancelInvoke(&UnlockableArea::CompleteUnlock);
  Object().SetActive(true);
  _isUnlocking = false;
  _isCompleting = false;
  SetActiveIfSet(_objEnableOnUnlock, false);
  // The state is set before the unlock runs: an instant unlock completes at once and must not be
  // overwritten back to Unlockable afterwards.
  _currentState = UnlockableAreaState::Unlockable;
  if (isInstant) {
    UnlockArea();
  } else {
    if (engine::TweenAnimation* anim = _animLock.Get()) anim->Restart();
    // This timer and the one from the trigger both lead to UnlockArea. With an animation delay of
    // 3 seconds and _durationUnlock 1, entering after 1 second opens the area at 2 seconds, and
    // the later call is cancelled.
    Invoke(&UnlockableArea::UnlockArea, _delayUnlockAnimation);
  }
}

void UnlockableArea::SetUnlocked() {
  CancelInvoke(&UnlockableArea::UnlockArea);
  SetActiveIfSet(_objEnableOnUnlock, true);
  _currentState = UnlockableAreaState::Unlocked;
  // Also raised when Init restores an unlocked area, so listeners hear of it on load too.
  if (_trashChannel) _trashChannel->RaiseEvent(&Object());
}

void UnlockableArea::OnTriggerEnter(engine::Collider& /*other*/) {
  // Entering again while the unlock is already timed must not schedule a second one.
  if (_currentState != UnlockableAreaState::Unlockable || _isUnlocking) return;
  _isUnlocking = true;
  Invoke(&UnlockableArea::UnlockArea, _durationUnlock);
}

void UnlockableArea::UnlockArea() {
  // During the camera delay the state is still Unlockable, so the state alone would let a second
  // call through; _isCompleting covers that gap.
  if (_isCompleting || _currentState == UnlockableAreaState::Unlocked) return;
  _isCompleting = true;
  CancelInvoke(&UnlockableArea::UnlockArea);  // the other path (animation or walk-in) is no longer needed
  if (_toMovePlayerOnUnlock) {
    GameManager* gameManager = GameManager::Instance();
    if (CharacterMovement* keeper = gameManager ? gameManager->CharacterMovement() : nullptr) {
      keeper->SetPosition(_posPlayerOnUnlock);
    }
  }
  if (_objEnableOnUnlock && _enableZoomedCameraOnUnlock) {
    if (CameraManager* cameras = CameraManager::Instance()) {
      cameras->EnableFollowCameraZoomed(_objEnableOnUnlock.Get(), 0);
    }
    // The delay gives the camera time to arrive before the object appears; it applies even when
    // there is no camera manager.
    Invoke(&UnlockableArea::CompleteUnlock, _delayEnableOnPurchase);
  } else {
    CompleteUnlock();
  }
}

void UnlockableArea::CompleteUnlock() {
  // Comes first so that Save writes Unlocked and listeners of the event find the area in its final
  // state.
  SetUnlocked();
  if (_unlockEffectTemplate) {
    engine::Instantiate(GetScene(), *_unlockEffectTemplate, GetTransform().Position(),
                        GetTransform().Rotation());
  }
  Save();
  Unlocked.Invoke();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnAreaUnlocked(_keySavingId);
}

void UnlockableArea::Save() {
  // Disabled is what Init falls back to, so it is not written; a value saved earlier stays in the
  // store.
  if (_currentState == UnlockableAreaState::Disabled) return;
  engine::SaveStore* store = GetServices().saveStore;
  // A missing store counts as a failed save and is reported in the same way.
  if (!store || store->SaveEnum(StateKey(), _currentState) != engine::SaveResult::Ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("unlockable area");
  }
}

void UnlockableArea::ReportError(const std::string& message) const {
  if (engine::AnalyticsSdk* analytics = GetServices().analytics) {
    analytics->ErrorEvent(engine::ErrorSeverity::Error, message);
  }
}
