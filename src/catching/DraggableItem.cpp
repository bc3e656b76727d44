/*
 * Carries a catchable item from spawning to disposal as a state machine; StartDrag, DropItem and
 * Disable ignore calls that come in the wrong state. Init or Start makes the item ready, a thrown
 * rope marks it, and the tie leads to StartDrag, which frees the body and begins listening for the
 * arrival notice. DropItem or that notice ends in Disable, which hands the object to the trash
 * channel. Mass, kinematic and impulse changes reach the body through GetBodyTransform, so a
 * subclass overriding that getter redirects them unless it overrides those operations too.
 */
#include "catching/DraggableItem.h"

#include <limits>

#include "catching/CharacterWeapon.h"
#include "catching/GrabPoint.h"
#include "catching/KeeperLookup.h"
#include "core/GameManager.h"
#include "engine/data/Registry.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/visual/Outline.h"
#include "framework/TwTimer.h"
#include "presentation/TargetGroupItem.h"
#include "progression/LevelDisplay.h"

void DraggableItem::Describe(engine::Describer<DraggableItem>& d) {
  d.Field("transformToMove", &DraggableItem::transformToMove)
      .Field("_itemSize", &DraggableItem::_itemSize)
      .Field("forceHitOnCatch", &DraggableItem::forceHitOnCatch)
      .Field("_invokeStartDrag", &DraggableItem::_invokeStartDrag)
      .Field("_invokeStartDragDelay", &DraggableItem::_invokeStartDragDelay)
      .Field("_dragParticle", &DraggableItem::_dragParticle)
      .Field("_collider", &DraggableItem::_collider)
      .Field("outlinable", &DraggableItem::outlinable)
      .Field("colorOutline", &DraggableItem::colorOutline)
      .Field("timerLevelLock", &DraggableItem::timerLevelLock)
      .Field("_lockLevelDisplay", &DraggableItem::_lockLevelDisplay)
      .Field("_targetGroupItem", &DraggableItem::_targetGroupItem)
      .Field("_toEnableOnPointTarget", &DraggableItem::_toEnableOnPointTarget)
      .Field("pointTarget", &DraggableItem::pointTarget)
      .Field("_internalInit", &DraggableItem::_internalInit)
      .Field("_defaultLevel", &DraggableItem::_defaultLevel)
      .Field("massScale", &DraggableItem::massScale)
      .Field("_healthEmptyChannel", &DraggableItem::_healthEmptyChannel)
      .Field("_startDragChannel", &DraggableItem::_startDragChannel)
      .Field("_reachedTargetChannel", &DraggableItem::_reachedTargetChannel)
      .Field("_trashChannel", &DraggableItem::_trashChannel)
      .Operation("ShowLevelLockIndication", &DraggableItem::ShowLevelLockIndication)
      .Operation("Disable", &DraggableItem::Disable);
}

// --- creation and start ---

void DraggableItem::Awake() {
  _currentState = DraggableState::NonInitialized;
}

void DraggableItem::Start() {
  grabPoints.clear();
  std::vector<GrabPoint*> found;
  Object().GetComponentsInChildren<GrabPoint>(found);
  for (GrabPoint* g : found) grabPoints.emplace_back(g);

  OnRemovedFromTarget();
  // Held kinematic until StartDrag, so gravity and collisions do not move the waiting item.
  SetKinematic(true);
  const GameManager* game = GameManager::Instance();
  // When neither condition holds, the level and state are left alone, so what an earlier Init set
  // survives Start. When one holds, the defaults replace those values.
  if (_internalInit || (game && game->IsDemoScene())) {
    SetLevel(_defaultLevel);
    InitMassScale(massScale);
    _currentState = DraggableState::Initialized;
  }
  SetTargetGroupItemEnabled(false);
}

void DraggableItem::Init(int32_t level, float massScaleValue) {
  SetLevel(level);
  InitMassScale(massScaleValue);
  _currentState = DraggableState::Initialized;
}

void DraggableItem::SetLevel(int32_t level) {
  _level = level;
  if (_lockLevelDisplay) _lockLevelDisplay->Init(level);
}

void DraggableItem::OnDisable() {
  _reachedTargetSubscription.Reset();
}

// --- queries ---

GrabPoint* DraggableItem::GetGrabPoint(const engine::Vec3& closestPoint) const {
  GrabPoint* best = nullptr;
  // Starting from infinity lets the first free point win at whatever finite distance; with free
  // points at 3, 1 and 1 units the second is returned.
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const engine::Ref<GrabPoint>& ref : grabPoints) {
    GrabPoint* g = ref.Get();
    if (!g || g->IsGrabbed()) continue;
    const float distance = glm::distance(g->GetTransform().Position(), closestPoint);
    if (distance < bestDistance) {  // strict: the earlier one wins a tie
      best = g;
      bestDistance = distance;
    }
  }
  return best;
}

void DraggableItem::ShowLevelLockIndication() {
  if (timerLevelLock) timerLevelLock->ResetTimer();
}

// --- overridable operations ---

void DraggableItem::InitMassScale(float massMulti) {
  if (engine::Rigidbody* body = GetBodyRigidbody()) body->SetMass(massMulti);
}

void DraggableItem::OnSetAsTarget() {
  SetOutline(true);
  if (_invokeStartDrag) Invoke(&DraggableItem::RaiseHealthEmpty, _invokeStartDragDelay);
}

void DraggableItem::RaiseHealthEmpty() {
  if (_healthEmptyChannel) _healthEmptyChannel->RaiseEvent(this);
}

void DraggableItem::OnRemovedFromTarget() {
  SetOutline(false);
}

void DraggableItem::OnRopeAttachStart(DragRope* /*rope*/) {
  // StartDrag accepts only this state, so a tie with no throw announced before it starts nothing.
  _currentState = DraggableState::Attaching;
}

void DraggableItem::OnRopeAttach(DragRope* /*rope*/) {
  StartDrag();
}

void DraggableItem::StartChase() {}

void DraggableItem::StopChase() {}

void DraggableItem::StartDrag() {
  // With several ropes on their way, the first tie moves the state on and later ties return here,
  // unless another OnRopeAttachStart has set Attaching again in between.
  if (_currentState != DraggableState::Attaching) return;
  _currentState = DraggableState::Dragged;
  SetOutline(false);
  // Has to come before ApplyCatchImpulse: a kinematic body does not respond to forces, so the push
  // would be lost.
  SetKinematic(false);
  if (_toEnableOnPointTarget) _toEnableOnPointTarget->SetActive(false);
  SetTargetGroupItemEnabled(true);
  ApplyCatchImpulse();
  if (_startDragChannel) _startDragChannel->RaiseEvent(this);
  ListenToReachedTarget();
  if (_dragParticle) _dragParticle->Play();
  if (_collider) _collider->SetEnabled(false);
}

void DraggableItem::SetKinematic(bool value) {
  if (engine::Rigidbody* body = GetBodyRigidbody()) body->SetKinematic(value);
}

void DraggableItem::DropItem(engine::SceneObject* /*target*/) {
  if (_currentState != DraggableState::Dragged) return;
  // The ropes let go before Disable raises the trash channel, whose listeners receive the object
  // the ropes are tied to.
  ReleaseGrabPoints();
  Disable();
  if (_dragParticle) _dragParticle->Stop();
}

engine::SceneObject* DraggableItem::GetBodyTransform() const {
  return transformToMove.Get();
}

engine::Rigidbody* DraggableItem::GetBodyRigidbody() const {
  const engine::SceneObject* body = GetBodyTransform();
  return body ? body->GetComponent<engine::Rigidbody>() : nullptr;
}

engine::Rigidbody* DraggableItem::GetBoneRigidbody(engine::SceneObject* /*boneTr*/) const {
  return GetBodyRigidbody();
}

void DraggableItem::OnReachedAnimationTarget(DraggableItem* draggableItem) {
  // The channel is shared, so an item being dragged also hears arrivals of others; the pointer
  // comparison keeps it from disabling itself for them.
  if (draggableItem == this) Disable();
}

void DraggableItem::Disable() {
  if (_currentState == DraggableState::Disabled) return;
  // Set before the channel is raised, so a listener that calls Disable again returns at the check
  // above and the object is announced once.
  _currentState = DraggableState::Disabled;
  if (_trashChannel) _trashChannel->RaiseEvent(&Object());
}

// --- helpers ---

void DraggableItem::SetOutline(bool on) {
  if (!outlinable) return;
  // The colour is written on each switch-on, so a changed colorOutline shows the next time the
  // item is targeted.
  if (on) outlinable->color = colorOutline;
  outlinable->SetEnabled(on);
}

void DraggableItem::ApplyCatchImpulse() {
  if (forceHitOnCatch == 0) return;
  engine::Rigidbody* body = GetBodyRigidbody();
  const CharacterWeapon* weapon = KeeperWeapon(GetScene());
  if (!body || !weapon) return;
  // The direction is measured from the item's own object, while the push is applied to the body,
  // which may be a different object.
  const engine::Vec3 away = GetTransform().Position() - weapon->GetTransform().Position();
  const float length = glm::length(away);
  if (length <= 0) return;  // no direction to push along
  // Dividing by the length leaves a unit direction, so distance does not alter the strength: an
  // item 3 units to the side and 4 ahead, with a force of 10, gets 6 and 8.
  body->AddForce(away / length * forceHitOnCatch, engine::ForceMode::Impulse);
}

void DraggableItem::ReleaseGrabPoints() {
  // A copy: a rope letting go may reach back into this item.
  const std::vector<engine::Ref<GrabPoint>> points = grabPoints;
  for (const engine::Ref<GrabPoint>& g : points) {
    // The handle is tested on each pass because an earlier detach may have destroyed a later
    // point; points that are not grabbed ignore the call.
    if (g) g->ForceDetach();
  }
}

void DraggableItem::ListenToReachedTarget() {
  // StartDrag can run again after a further throw; keeping the existing subscription avoids
  // hearing each arrival twice.
  if (!_reachedTargetChannel || _reachedTargetSubscription) return;
  _reachedTargetSubscription =
      _reachedTargetChannel->Subscribe(this, &DraggableItem::OnReachedAnimationTarget);
}

void DraggableItem::FollowWithTargetGroup(engine::SceneObject* body) {
  // Only the followed object changes here; switching the member on or off is left to
  // SetTargetGroupItemEnabled.
  if (TargetGroupItem* member = _targetGroupItem.Get()) member->TransformToFollow.Reset(body);
}

void DraggableItem::SetTargetGroupItemEnabled(bool enabled) {
  if (TargetGroupItem* member = _targetGroupItem.Get()) member->SetEnabled(enabled);
}
