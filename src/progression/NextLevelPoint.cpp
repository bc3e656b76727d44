/*
 * Counts how long the keeper stands in the trigger volume and asks the level manager for the next
 * level when the time is up. The trigger callbacks filter out other colliders and a hidden point,
 * then pass to the OnPlayer methods, which own the count, the gauge and the finished flag. Time is
 * summed in whole clock ticks, and the float counter is only derived from that sum for display and
 * reading.
 */
#include "progression/NextLevelPoint.h"

#include "core/LevelManager.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "framework/ImageFiller.h"

void NextLevelPoint::Describe(engine::Describer<NextLevelPoint>& d) {
  d.Field("_cameraFollow", &NextLevelPoint::_cameraFollow, engine::Requirement::Required)
      .Field("toEnable", &NextLevelPoint::toEnable, engine::Requirement::Required)
      .Field("fillNextLevel", &NextLevelPoint::fillNextLevel, engine::Requirement::Required)
      .Field("durationFill", &NextLevelPoint::durationFill)
      .Field("_pointTarget", &NextLevelPoint::_pointTarget)
      .Operation("SetEnabled", &NextLevelPoint::SetEnabled)
      .Operation("OnPlayerEnterTrigger", &NextLevelPoint::OnPlayerEnterTrigger)
      .Operation("OnPlayerStaysInTrigger", &NextLevelPoint::OnPlayerStaysInTrigger)
      .Operation("OnPlayerExitTrigger", &NextLevelPoint::OnPlayerExitTrigger);
}

void NextLevelPoint::SetEnabled(bool value) {
  if (engine::SceneObject* shown = toEnable.Get()) shown->SetActive(value);
}

// Clearing isFinished as well as the count lets a later stay ask for the level end again.
void NextLevelPoint::OnPlayerEnterTrigger() {
  isFinished = false;
  counter = 0;
  _counterTicks = 0;
  if (ImageFiller* gauge = fillNextLevel.Get()) gauge->Init(durationFill, 0);
}

void NextLevelPoint::OnPlayerStaysInTrigger() {
  if (isFinished) return;
  _counterTicks += engine::Time::kFixedStepTicks;
  counter = static_cast<float>(engine::Time::ToSeconds(_counterTicks));
  // With durationFill 2 the value passed reaches 2 after about 1.43 s (2 / 1.4), while the level
  // end still waits for the full 2 s.
  if (ImageFiller* gauge = fillNextLevel.Get()) gauge->UpdateValue(counter * kFillFactor);
  if (_counterTicks < engine::Time::ToTicks(durationFill)) return;
  // Set before the request, so the fixed steps that follow while he still stands here return at
  // the top and do not ask twice.
  isFinished = true;
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->StartLoadNextLevel();
}

void NextLevelPoint::OnPlayerExitTrigger() {
  counter = 0;
  _counterTicks = 0;
  if (ImageFiller* gauge = fillNextLevel.Get()) gauge->UpdateValue(0);
  isFinished = false;
}

// A point without toEnable counts as shown, so it still works with nothing to hide.
bool NextLevelPoint::IsShown() const {
  const engine::SceneObject* shown = toEnable.Get();
  return !shown || shown->ActiveInHierarchy();
}

bool NextLevelPoint::IsKeeper(const engine::Collider& other) {
  return other.Object().GetComponent<engine::CharacterController>() != nullptr;
}

void NextLevelPoint::OnTriggerEnter(engine::Collider& other) {
  if (!IsKeeper(other) || !IsShown()) return;
  _keeperCounted = true;
  OnPlayerEnterTrigger();
}

// When the stay starts here, the same step is also counted, because the reset runs before the tick
// is added.
void NextLevelPoint::OnTriggerStay(engine::Collider& other) {
  if (!IsKeeper(other) || !IsShown()) return;
  // Shown while he was already standing inside: his stay begins now.
  if (!_keeperCounted) {
    _keeperCounted = true;
    OnPlayerEnterTrigger();
  }
  OnPlayerStaysInTrigger();
}

// Visibility is not checked on the way out, so a stay is cleared even if the point was hidden
// while he stood inside.
void NextLevelPoint::OnTriggerExit(engine::Collider& other) {
  if (!IsKeeper(other)) return;
  _keeperCounted = false;
  OnPlayerExitTrigger();
}
