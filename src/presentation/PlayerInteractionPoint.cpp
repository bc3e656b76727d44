/*
 * Turns a keeper's stay inside a trigger into one interaction per visit. The trigger callbacks
 * filter out other colliders and pass on to the enter, stay and exit operations, which share the
 * tick count and isFinished. Staying fills the optional ring until the duration is reached, then
 * calls Interact and raises OnFinish.
 */
#include "presentation/PlayerInteractionPoint.h"

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "framework/ImageFiller.h"

void PlayerInteractionPoint::Describe(engine::Describer<PlayerInteractionPoint>& d) {
  d.Field("duration", &PlayerInteractionPoint::duration)
      .Field("_useFillImage", &PlayerInteractionPoint::_useFillImage)
      .Field("imgFill", &PlayerInteractionPoint::imgFill)
      .Field("_fillRate", &PlayerInteractionPoint::_fillRate)
      .Operation("OnPlayerEnterTrigger", &PlayerInteractionPoint::OnPlayerEnterTrigger)
      .Operation("OnPlayerStaysInTrigger", &PlayerInteractionPoint::OnPlayerStaysInTrigger)
      .Operation("OnPlayerExitTrigger", &PlayerInteractionPoint::OnPlayerExitTrigger);
}

bool PlayerInteractionPoint::Allows() const {
  IInteractable* interactable = _interactable.Get();
  // A point with no interactable is allowed, and then simply raises OnFinish when the time is up.
  return !interactable || interactable->IsInteractable();
}

ImageFiller* PlayerInteractionPoint::Ring() const {
  return _useFillImage ? imgFill.Get() : nullptr;
}

void PlayerInteractionPoint::OnPlayerEnterTrigger() {
  if (!Allows()) return;
  isFinished = false;
  counter = 0;
  _counterTicks = 0;
  if (ImageFiller* ring = Ring()) ring->Init(duration, 0);
}

void PlayerInteractionPoint::OnPlayerStaysInTrigger() {
  // Permission is asked again on each step, so counting pauses while the interactable refuses and
  // goes on from the same value afterwards.
  if (!Allows() || isFinished) return;
  // Counted in whole ticks: a float sum of 0.02 s steps falls short of 2 s after 100 steps.
  _counterTicks += engine::Time::kFixedStepTicks;
  counter = static_cast<float>(engine::Time::ToSeconds(_counterTicks));
  if (ImageFiller* ring = Ring()) ring->UpdateValue(_fillRate * counter);
  // The step that reaches the duration also completes it, so a duration of 0 finishes on the first
  // stay step.
  if (_counterTicks < engine::Time::ToTicks(duration)) return;
  isFinished = true;  // before the call: the interaction may open a menu that moves the keeper
  if (IInteractable* interactable = _interactable.Get()) interactable->Interact();
  OnFinish.Raise();
}

// Does not ask Allows: leaving must clear the count and the ring even if the interactable has
// since started refusing.
void PlayerInteractionPoint::OnPlayerExitTrigger() {
  counter = 0;
  _counterTicks = 0;
  ImageFiller* ring = Ring();
  if (ring) ring->UpdateValue(0);
  isFinished = false;
  if (ring) ring->Hide();
}

bool PlayerInteractionPoint::IsKeeper(const engine::Collider& other) {
  // The keeper is recognised by a CharacterController on the collider's own object.
  return other.Object().GetComponent<engine::CharacterController>() != nullptr;
}

void PlayerInteractionPoint::OnTriggerEnter(engine::Collider& other) {
  if (IsKeeper(other)) OnPlayerEnterTrigger();
}

void PlayerInteractionPoint::OnTriggerStay(engine::Collider& other) {
  if (IsKeeper(other)) OnPlayerStaysInTrigger();
}

void PlayerInteractionPoint::OnTriggerExit(engine::Collider& other) {
  if (IsKeeper(other)) OnPlayerExitTrigger();
}

void PlayerInteractionPoint::OnDisable() {
  // A point disabled under a standing keeper is reset here, so no partial count or visible ring is
  // left for the next time it is enabled.
  OnPlayerExitTrigger();
}
