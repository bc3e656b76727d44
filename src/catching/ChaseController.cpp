/*
 * Runs a creature's catch meter and passes run orders to its movement controller. Init fills the
 * meter and hides its canvas, StartChase shows it and sends it towards 0, and StopChase can send
 * it back up. When the meter arrives, its callback tells by the value whether the creature is
 * exhausted or the meter is merely full again. The chase flags live here, while the current meter
 * value lives in the slider. Init has to come before a chase, since it reads the duration and
 * subscribes to the meter.
 */
#include "catching/ChaseController.h"

#include "catching/AnimalMovementController.h"
#include "catching/CharacterWeapon.h"
#include "catching/DraggableItem.h"
#include "catching/KeeperLookup.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "framework/TwSlider.h"

void ChaseController::Describe(engine::Describer<ChaseController>& d) {
  d.Field("_movementController", &ChaseController::_movementController, engine::Requirement::Required)
      .Field("_draggableItem", &ChaseController::_draggableItem, engine::Requirement::Required)
      .Field("_canvasSlider", &ChaseController::_canvasSlider, engine::Requirement::Required)
      .Field("_sliderProgression", &ChaseController::_sliderProgression, engine::Requirement::Required)
      .Field("_bikeStateChangedChannel", &ChaseController::_bikeStateChangedChannel)
      .Field("_healthEmptyChannel", &ChaseController::_healthEmptyChannel)
      .Operation("ResetChaseTime", &ChaseController::ResetChaseTime);
}

void ChaseController::OnEnable() {
  if (_bikeStateChangedChannel)
    _subscriptions.Add(_bikeStateChangedChannel->Subscribe(this, &ChaseController::ResetChaseTime));
}

void ChaseController::OnDisable() {
  _subscriptions.Reset();
  // Leaves the handle empty, so the next Init subscribes to the meter again.
  _meterSubscription.Reset();
}

void ChaseController::Init() {
  ReadChaseTimeAndFill();
  if (_canvasSlider) _canvasSlider->SetActive(false);
  if (_sliderProgression && !_meterSubscription) {
    _meterSubscription =
        _sliderProgression->OnReachedTarget.Subscribe({this, &ChaseController::OnMeterReachedTarget});
  }
  _isCatched = false;
  _isBeingChased = false;
}

void ChaseController::ReadChaseTimeAndFill() {
  const CharacterWeapon* weapon = KeeperWeapon(GetScene());
  // Without a weapon the duration is 0, and the meter is initialised with 0 for both arguments.
  _chaseTime = weapon ? weapon->ChaseDuration() : 0.0f;
  if (_sliderProgression) _sliderProgression->Init(_chaseTime, _chaseTime);
}

void ChaseController::ResetChaseTime() {
  ReadChaseTimeAndFill();
  // Re-initialising stops a drain in progress; a creature still targeted drains again from full, or
  // it would stay a target whose meter never empties.
  if (_isBeingChased && _sliderProgression) _sliderProgression->UpdateValue(0, false);
}

void ChaseController::StartRunAway() {
  if (_movementController) _movementController->StartRun();
  _isRunningAway = true;
}

void ChaseController::StopRunAway() {
  if (_movementController) _movementController->StopRun();
  _isRunningAway = false;
}

void ChaseController::StartChase() {
  if (_sliderProgression) _sliderProgression->UpdateValue(0, false);
  if (_canvasSlider) _canvasSlider->SetActive(true);
  _isBeingChased = true;
}

void ChaseController::StopChase(bool toGainHealth) {
  _isBeingChased = false;
  StopRunAway();
  // A caught creature's meter is already hidden, so it gets no refill. With a _chaseTime of 5, a
  // meter that has drained to 2 climbs back to 5, and OnMeterReachedTarget then hides it.
  if (toGainHealth && !_isCatched && _sliderProgression) _sliderProgression->UpdateValue(_chaseTime, false);
}

void ChaseController::Catch() {
  _isBeingChased = false;
  _isCatched = true;
  if (_canvasSlider) _canvasSlider->SetActive(false);
  if (_sliderProgression) _sliderProgression->Hide();
}

void ChaseController::OnMeterReachedTarget(float value) {
  // Both directions end here: 0 after a drain, _chaseTime after a refill. An empty meter leaves
  // _isBeingChased set; StopChase or Catch clears it.
  if (value <= 0) {
    if (_healthEmptyChannel) _healthEmptyChannel->RaiseEvent(_draggableItem.Get());
    return;
  }
  // Full again.
  if (_canvasSlider) _canvasSlider->SetActive(false);
  if (_sliderProgression) _sliderProgression->Hide();
}
