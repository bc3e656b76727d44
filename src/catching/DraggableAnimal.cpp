/*
 * Takes a creature from running target to ragdoll on a rope and on to dropped item. The state kept
 * by DraggableItem decides which step may run: a rope throw switches the ragdoll on, StartDrag
 * needs Attaching and sets Dragged, and DropItem needs Dragged and starts the drop animation.
 * Targeting and range events are passed on to the chase controller, which owns the meter. After
 * initialisation the ragdoll is switched off until a rope is thrown, and Disable switches it off
 * again.
 */
#include "catching/DraggableAnimal.h"

#include <vector>

#include "catching/AnimalMovementController.h"
#include "catching/ChaseController.h"
#include "catching/DraggableDropAnimator.h"
#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RagdollBlender.h"
#include "engine/physics/Rigidbody.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"

namespace {
constexpr float kShowEyesDelay = 0.2f;  // seconds after start
}

void DraggableAnimal::Describe(engine::Describer<DraggableAnimal>& d) {
  d.Field("_draggableDropAnimator", &DraggableAnimal::_draggableDropAnimator)
      .Field("movementController", &DraggableAnimal::movementController)
      .Field("chaseController", &DraggableAnimal::chaseController)
      .Field("ragdoll", &DraggableAnimal::ragdoll)
      .Field("delayDisableKinematic", &DraggableAnimal::delayDisableKinematic)
      .Field("_parentEyes", &DraggableAnimal::_parentEyes)
      .Operation("EnableRagdoll", &DraggableAnimal::EnableRagdoll)
      .Operation("DisableRagdoll", &DraggableAnimal::DisableRagdoll);
}

// --- creation, start, init ---

void DraggableAnimal::Awake() {
  DraggableItem::Awake();
  if (_parentEyes) _parentEyes->SetActive(false);
}

void DraggableAnimal::Start() {
  DraggableItem::Start();
  _isRagdollKinematic = true;
  FollowWithTargetGroup(GetBodyTransform());
  // A creature whose Init already ran took its mass scale from the animal data; applying the field
  // here would overwrite it.
  if (CurrentState() == DraggableState::NonInitialized) InitMassScale(massScale);
  Invoke(&DraggableAnimal::ShowEyes, kShowEyesDelay);
}

void DraggableAnimal::ShowEyes() {
  if (_parentEyes) _parentEyes->SetActive(true);
}

void DraggableAnimal::Init(int32_t index, ::AnimalType animalType, ::AreaType area) {
  _animalType = animalType;
  _indexInArea = index;
  _areaType = area;
  if (chaseController) chaseController->Init();
  const DataManager* data = DataManager::Instance();
  // Without a data manager, level and mass scale come from a default-constructed AnimalData.
  const ::AnimalData none;
  const ::AnimalData& animalData = data ? data->GetAnimalData(animalType) : none;
  SetLevel(animalData.Level);
  InitMassScale(animalData.MassScale);
  // Moves the state on from NonInitialized, which is how a later Start knows to leave the mass
  // scale alone.
  SetState(DraggableState::Initialized);
}

void DraggableAnimal::InitMassScale(float massMulti) {
  if (!ragdoll) return;
  // A zero or negative multiplier leaves the ragdoll's masses as they are, but the switch-off
  // below is still started.
  if (massMulti > 0) ragdoll->SetMassMultiplier(massMulti);
  StartRoutine(SwitchRagdollOffWhenInitialized());
}

// Waits one fixed step at a time, because the ragdoll must finish initialising before it is
// switched off. The reference is tested again after each wait, as the ragdoll may go away in
// between.
engine::Routine DraggableAnimal::SwitchRagdollOffWhenInitialized() {
  while (ragdoll && !ragdoll->Initialized()) co_await engine::WaitFixedStep{};
  if (ragdoll) DisableRagdoll();
}

// --- ragdoll ---

void DraggableAnimal::EnableRagdoll() {
  if (!ragdoll) return;
  engine::SceneObject* root = ragdoll->Root();
  // A root on the creature's own object is the creature itself: it is never switched off or moved.
  if (root && root != &Object()) {
    // The root may have been left behind while it was off, so it takes the creature's pose before
    // it is activated; otherwise the ragdoll would appear at the old place.
    root->GetTransform().SetPositionAndRotation(GetTransform().Position(), GetTransform().Rotation());
    root->SetActive(true);
  }
  ragdoll->SetEnabled(true);
  _isRagdollEnabled = true;
}

void DraggableAnimal::DisableRagdoll() {
  if (!ragdoll) return;
  // Undoes EnableRagdoll in reverse order: the ragdoll component goes off before its root object.
  ragdoll->SetEnabled(false);
  engine::SceneObject* root = ragdoll->Root();
  if (root && root != &Object()) root->SetActive(false);
  _isRagdollEnabled = false;
}

// Hands the pose over to physics. StartDrag schedules it after delayDisableKinematic, having
// already made the rigidbodies themselves non-kinematic.
void DraggableAnimal::DisableKinematic() {
  if (!ragdoll) return;
  ragdoll->SetFreeFall(true);
  ragdoll->SetRagdolledBlend(1);
  ragdoll->SetRotateToPoseForce(1);
  _isRagdollKinematic = false;
}

// --- DraggableItem ---

void DraggableAnimal::StartChase() {
  if (chaseController) chaseController->StartRunAway();
}

void DraggableAnimal::StopChase() {
  if (chaseController) chaseController->StopChase(true);
}

void DraggableAnimal::OnSetAsTarget() {
  DraggableItem::OnSetAsTarget();
  if (chaseController) chaseController->StartChase();
}

void DraggableAnimal::OnRemovedFromTarget() {
  DraggableItem::OnRemovedFromTarget();
  // A creature a rope is flying to keeps its empty meter.
  if (chaseController) chaseController->StopChase(CurrentState() != DraggableState::Attaching);
}

void DraggableAnimal::OnRopeAttachStart(DragRope* rope) {
  // Switched on at the throw, ahead of StartDrag, so the ragdoll is already up when its bodies are
  // made non-kinematic.
  EnableRagdoll();
  DraggableItem::OnRopeAttachStart(rope);
}

void DraggableAnimal::StartDrag() {
  // A repeated call, for example for a second rope, finds the state at Dragged and returns, so the
  // missions count the creature once.
  if (CurrentState() != DraggableState::Attaching) return;
  SetOutline(false);
  SetState(DraggableState::Dragged);
  SetKinematic(false);
  Invoke(&DraggableAnimal::DisableKinematic, delayDisableKinematic);
  // Its own movement stops here, so that it does not work against the pull of the rope.
  if (movementController) movementController->DisableMovement();
  // Marks the creature as caught, which keeps a later StopChase(true) from refilling the meter.
  if (chaseController) chaseController->Catch();
  if (_toEnableOnPointTarget) _toEnableOnPointTarget->SetActive(false);
  if (_startDragChannel) _startDragChannel->RaiseEvent(this);
  SetTargetGroupItemEnabled(true);
  ApplyCatchImpulse();
  ListenToReachedTarget();
  if (auto* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::CatchAnimal, _areaType);
    // Asked after ProceedValue, because this very catch may have ended the mission; the waypoint
    // is updated only while it is still open.
    if (!missions->IsMissionEnded()) PointWaypointAtMissionTarget();
  }
  if (_dragParticle) _dragParticle->Play();
  // With this collider off, overlap scans no longer find the creature through it.
  if (_collider) _collider->SetEnabled(false);
}

void DraggableAnimal::PointWaypointAtMissionTarget() {
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
    waypoint->EnableMissionTarget();
  }
}

void DraggableAnimal::SetKinematic(bool value) {
  std::vector<engine::Rigidbody*> bodies;
  // Collected from the object tree rather than from the ragdoll, so this also works for a creature
  // without one.
  Object().GetComponentsInChildren<engine::Rigidbody>(bodies, true);
  for (engine::Rigidbody* body : bodies) body->SetKinematic(value);
}

void DraggableAnimal::DropItem(engine::SceneObject* target) {
  if (CurrentState() != DraggableState::Dragged) return;
  SetState(DraggableState::AnimatingToTarget);
  // The grab points are released before the animation starts, so the animator does not move a
  // creature they still hold.
  ReleaseGrabPoints();
  if (_dragParticle) _dragParticle->Stop();
  if (_draggableDropAnimator) _draggableDropAnimator->AnimateToTarget(target);
}

engine::SceneObject* DraggableAnimal::GetBodyTransform() const {
  engine::SceneObject* body = transformToMove.Get();
  if (!ragdoll || !body) return body;
  const engine::Rigidbody* bone = ragdoll->FindBody(*body);
  // A ragdoll without a bone for the body (or not yet collected): the body itself.
  return bone ? &bone->Object() : body;
}

engine::Rigidbody* DraggableAnimal::GetBoneRigidbody(engine::SceneObject* boneTr) const {
  // Null also comes back when the ragdoll has no body for the bone, so callers have to check the
  // result.
  if (!ragdoll || !boneTr) return nullptr;
  return ragdoll->FindBody(*boneTr);
}

void DraggableAnimal::Disable() {
  if (CurrentState() == DraggableState::Disabled) return;
  // Raised before the base class finishes, while the state is not yet Disabled. The check above
  // keeps a call on an already disabled creature from announcing its index again.
  OnDisabled.Raise(_indexInArea);
  DisableRagdoll();
  DraggableItem::Disable();
}
