/*
 * Moves a shrunk creature through its stages: from the machine to its garden, onto a carrier's
 * stack, into another garden and finally after an owner. Each flight shares one curve mover and
 * ends in a landing callback that sets up the next stage. Wandering, collider and curve mover are
 * switched to suit the stage, and flags for flying, stacked and reaching the owner decide which
 * requests and arrivals count. Components are looked up once in Awake, and a template lacking one
 * skips that part.
 */
#include "shop/ShrinkedAnimal.h"

#include "catching/AnimalMovementController.h"
#include "character/AnimatorController.h"
#include "character/MovementController.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "framework/TwMoveWithCurve.h"
#include "shop/CharacterStack.h"
#include "shop/CustomerController.h"

void ShrinkedAnimal::Describe(engine::Describer<ShrinkedAnimal>& d) {
  d.Field("_delayStartCollect", &ShrinkedAnimal::_delayStartCollect)
      .Field("_speedMovementCollected", &ShrinkedAnimal::_speedMovementCollected)
      .Field("_speedRotationCollected", &ShrinkedAnimal::_speedRotationCollected)
      .Field("_speedMovementFollow", &ShrinkedAnimal::_speedMovementFollow)
      .Field("_speedRotationFollow", &ShrinkedAnimal::_speedRotationFollow)
      .Field("_height", &ShrinkedAnimal::_height)
      .Field("_pointTarget", &ShrinkedAnimal::_pointTarget)
      .Operation("PauseMovement", &ShrinkedAnimal::PauseMovement)
      .Operation("ResumeMovement", &ShrinkedAnimal::ResumeMovement)
      .Operation("DisableMovement", &ShrinkedAnimal::DisableMovement)
      .Operation("InitMovement", &ShrinkedAnimal::InitMovement);
}

void ShrinkedAnimal::Awake() {
  engine::SceneObject& self = Object();
  _movementController = self.GetComponent<MovementController>();
  _animalMovementController = self.GetComponent<AnimalMovementController>();
  _animatorController = self.GetComponent<AnimatorController>();
  _moveCurve = self.GetComponent<Tidewell::TwMoveWithCurve>();
  _collider = self.GetComponent<engine::Collider>();
}

void ShrinkedAnimal::Start() {
  if (MovementController* mover = _movementController.Get()) {
    const engine::Callback<> listener(this, &ShrinkedAnimal::OnReachedDestination);
    // Removing first keeps the listener registered once, so one arrival is not handled twice.
    mover->OnReachedDestination.Remove(listener);
    mover->OnReachedDestination.Add(listener);
  }
}

void ShrinkedAnimal::OnDestroy() {
  if (MovementController* mover = _movementController.Get()) {
    mover->OnReachedDestination.Remove(engine::Callback<>(this, &ShrinkedAnimal::OnReachedDestination));
  }
}

void ShrinkedAnimal::Init(::AnimalType animalType, bool isInitOnShrinkMachine, bool isInitOnShrinkedArea) {
  _animalType = animalType;
  // The machine's garden wins if both flags are set. With neither, only the type is stored and the
  // creature's movement stays as it was.
  if (isInitOnShrinkMachine) {
    OnReachedShrinkMachineGarden();
  } else if (isInitOnShrinkedArea) {
    SetCurveMoverEnabled(false);
    SetColliderEnabled(false);
    if (AnimatorController* animator = _animatorController.Get()) animator->SetAnimatorEnabled(true);
    InitMovement();
  }
}

// --- switching movement ---

void ShrinkedAnimal::DisableMovement() {
  // Both controllers go off, so neither wandering nor walking competes with a curve flight for the
  // creature's position.
  if (AnimalMovementController* wander = _animalMovementController.Get()) wander->SetEnabled(false);
  if (MovementController* mover = _movementController.Get()) mover->SetEnabled(false);
  if (AnimatorController* animator = _animatorController.Get()) animator->ForceIdleAnimation();
}

void ShrinkedAnimal::InitMovement() {
  if (MovementController* mover = _movementController.Get()) {
    mover->SetEnabled(true);
    // Lifts a ban that a pause may have left behind; enabling the controller alone does not clear
    // it.
    mover->SetIsMovementForebidden(false);
  }
  if (AnimalMovementController* wander = _animalMovementController.Get()) {
    wander->SetEnabled(true);
    wander->Init();
  }
}

void ShrinkedAnimal::StartChase() {
  if (AnimalMovementController* wander = _animalMovementController.Get()) wander->StartRun();
}

void ShrinkedAnimal::StopChase() {
  if (AnimalMovementController* wander = _animalMovementController.Get()) wander->StopRun();
}

void ShrinkedAnimal::SetColliderEnabled(bool value) {
  if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(value);
}

void ShrinkedAnimal::SetCurveMoverEnabled(bool value) {
  if (Tidewell::TwMoveWithCurve* curve = _moveCurve.Get()) curve->SetEnabled(value);
}

// --- curve flights ---

void ShrinkedAnimal::MoveWithCurveToPoint(void (ShrinkedAnimal::*callbackOnEnd)(), const engine::Vec3& target,
                                          engine::SceneObject* curvePos) {
  Tidewell::TwMoveWithCurve* curve = _moveCurve.Get();
  if (!curve || !curvePos) {
    // No mover or no control point on this template: land at once rather than hang in the air.
    GetTransform().SetPosition(target);
    (this->*callbackOnEnd)();
    return;
  }
  curve->SetEnabled(true);
  // The same mover serves every flight, so the previous flight's callback must go; otherwise this
  // landing would also run the last stage's ending.
  curve->OnFinish.RemoveAll();
  curve->OnFinish.Add(engine::Callback<>(this, callbackOnEnd));
  curve->Init(Object(), target, *curvePos);
}

// --- from the machine to its garden ---

void ShrinkedAnimal::AnimateToShrinkMachineGarden(const engine::Vec3& endPos, engine::SceneObject* curvePos) {
  DisableMovement();
  // Set before the flight, since it makes StartStacking refuse the creature until it has landed. A
  // landing without a curve clears it within the call below.
  _isReachingShrinkMachineGarden = true;
  SetColliderEnabled(false);
  MoveWithCurveToPoint(&ShrinkedAnimal::OnReachedShrinkMachineGarden, endPos, curvePos);
}

// Also called directly by Init for a creature placed in the garden without a flight, so it must
// not rely on one having taken place.
void ShrinkedAnimal::OnReachedShrinkMachineGarden() {
  SetCurveMoverEnabled(false);
  _isReachingShrinkMachineGarden = false;
  _isStacked = false;
  // The collider was off during the flight; switching it on makes the creature available for
  // pick-up again.
  SetColliderEnabled(true);
  InitMovement();
}

// --- onto a stack ---

void ShrinkedAnimal::StartStacking(engine::SceneObject* posStack, CharacterStack* character) {
  if (_isReachingShrinkMachineGarden || _isStacked) return;
  // Stays set while the creature is carried and through the flight into the next garden, so a
  // second request cannot take it in between.
  _isStacked = true;
  _stackParent = posStack;
  _characterStacking = character;
  DisableMovement();
  SetColliderEnabled(false);

  Tidewell::TwMoveWithCurve* curve = _moveCurve.Get();
  engine::SceneObject* curvePos = character ? character->CurvePosition() : nullptr;
  // Without a mover, a control point or a marker there is no flight: the creature goes straight to
  // the marker, or stays where it is when there is none.
  if (!curve || !curvePos || !posStack) {
    if (posStack) GetTransform().SetPosition(posStack->GetTransform().Position());
    OnMoveToStackEnd();
    return;
  }
  curve->SetEnabled(true);
  curve->OnFinish.RemoveAll();
  curve->OnFinish.Add(engine::Callback<>(this, &ShrinkedAnimal::OnMoveToStackEnd));
  // The marker rides on the carrier: the flight follows it live.
  curve->Init(Object(), *posStack, *curvePos);
}

void ShrinkedAnimal::OnMoveToStackEnd() {
  SetCurveMoverEnabled(false);
  // Parented once the flight is over, so that the creature then moves along with the carrier. If
  // the marker has gone by now, the parent is left unchanged.
  if (engine::SceneObject* slot = _stackParent.Get()) GetTransform().SetParent(&slot->GetTransform(), true);
}

// --- from a stack into a garden ---

void ShrinkedAnimal::EndStacking(IShrinkDropPoint* target) {
  // Kept for the landing callback, which has to tell this garden that the creature arrived.
  _shrinkArea = target;
  // Detached before the flight; as a child of the marker it would still be dragged along by the
  // carrier while flying.
  GetTransform().SetParent(nullptr, true);
  CharacterStack* stack = _characterStacking.Get();
  // The carrier supplies the control point. If it no longer exists, this is null and
  // MoveWithCurveToPoint lands the creature at once.
  engine::SceneObject* curvePos = stack ? stack->CurvePosition() : nullptr;
  // The landing point is asked for once, and the flight goes to that fixed position. Without a
  // target the creature comes down where it is.
  const engine::Vec3 landing = target ? target->GetSpawnPos() : GetTransform().Position();
  MoveWithCurveToPoint(&ShrinkedAnimal::OnMoveToShrinkAreaEnd, landing, curvePos);
}

void ShrinkedAnimal::OnMoveToShrinkAreaEnd() {
  SetCurveMoverEnabled(false);
  SetColliderEnabled(false);  // creatures in gardens cannot be picked up again
  if (AnimatorController* animator = _animatorController.Get()) animator->SetAnimatorEnabled(true);
  InitMovement();
  _isStacked = false;
  // Told last, so the garden receives a creature that is already moving and no longer marked as
  // stacked.
  if (IShrinkDropPoint* area = _shrinkArea.Get()) area->OnAnimalReachedArea(this);
}

// --- to a customer ---

void ShrinkedAnimal::SetOwner(engine::Component* owner) {
  _owner = owner;
  // Wandering stops at once, while following begins only after the delay; the celebration fills
  // the time between.
  if (AnimalMovementController* wander = _animalMovementController.Get()) wander->SetEnabled(false);
  Invoke(&ShrinkedAnimal::FollowOwner, _delayStartCollect);
  if (AnimatorController* animator = _animatorController.Get()) animator->PlayCelebrateAnimation();
  // Makes the next arrival count as reaching the owner, which OnReachedDestination reports to a
  // customer.
  _isReachingOwner = true;
  OnSetOwnerStart.Raise();
}

void ShrinkedAnimal::FollowOwner() {
  MovementController* mover = _movementController.Get();
  engine::Component* owner = _owner.Get();
  // Checked here and not in SetOwner, because the owner may have disappeared during the delay.
  if (!mover || !owner) return;
  auto* customer = dynamic_cast<CustomerController*>(owner);
  // A customer offers its own point to follow; for any other owner the creature follows the
  // owner's object itself.
  mover->FollowTarget(customer ? &customer->PositionToFollow() : &owner->Object());
  mover->SetIsMovementForebidden(false);
  mover->SetSpeed(_speedMovementCollected, _speedRotationCollected);
  if (AnimatorController* animator = _animatorController.Get()) animator->PlayRunAnimation();
}

void ShrinkedAnimal::OnReachedDestination() {
  MovementController* mover = _movementController.Get();
  if (!mover) return;
  // The first arrival after SetOwner ends the catching-up: the creature drops from the collect
  // speeds to the follow speeds and a customer is notified. Clearing the flag makes that happen
  // once per owner.
  if (_isReachingOwner) {
    if (AnimatorController* animator = _animatorController.Get()) animator->PlayWalkAnimation();
    mover->SetSpeed(_speedMovementFollow, _speedRotationFollow);
    _isReachingOwner = false;
    auto* customer = dynamic_cast<CustomerController*>(_owner.Get());
    if (customer) customer->OnAnimalReachedDestination();
  } else if (_toStopMovementOnReaching) {
    // A requested pause takes effect here. If it was requested while the creature was still
    // reaching its owner, that arrival goes to the branch above and the pause waits for the next
    // one.
    mover->SetIsMovementForebidden(true);
    if (AnimatorController* animator = _animatorController.Get()) animator->PlayIdleAnimation();
    _toStopMovementOnReaching = false;
  }
}

void ShrinkedAnimal::PauseMovement() {
  // Does not stop the creature on the spot: it walks on until its next arrival, so it halts at its
  // destination and not midway.
  _toStopMovementOnReaching = true;
}

void ShrinkedAnimal::ResumeMovement() {
  if (MovementController* mover = _movementController.Get()) mover->SetIsMovementForebidden(false);
  if (AnimatorController* animator = _animatorController.Get()) animator->PlayWalkAnimation();
  // Also cancels a pause that has not taken effect yet; otherwise the creature would halt at its
  // next arrival despite being resumed.
  _toStopMovementOnReaching = false;
}
