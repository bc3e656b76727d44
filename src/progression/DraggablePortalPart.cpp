/*
 * Runs a portal part from lying idle to flying onto its slot. The player-level channels switch its
 * lock sign and waypoint target, while the chase calls check the level for themselves. StartChase
 * sets the gauge draining, StopChase refills it, StartDrag hides it once the base class has
 * accepted the drag, and DropItem passes the part to its drop animator. The state held by
 * DraggableItem decides which of these calls take effect.
 */
#include "progression/DraggablePortalPart.h"

#include "catching/CharacterWeapon.h"
#include "catching/DraggableDropAnimator.h"
#include "catching/KeeperLookup.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/fx/ParticleEffect.h"
#include "framework/TwSlider.h"
#include "progression/ExperienceSystem.h"

void DraggablePortalPart::Describe(engine::Describer<DraggablePortalPart>& d) {
  d.Field("_portalPartIndex", &DraggablePortalPart::_portalPartIndex)
      .Field("_draggableDropAnimator", &DraggablePortalPart::_draggableDropAnimator,
             engine::Requirement::Required)
      .Field("_sliderProgression", &DraggablePortalPart::_sliderProgression, engine::Requirement::Required)
      .Field("_chaseDuration", &DraggablePortalPart::_chaseDuration)
      .Field("_levelLock", &DraggablePortalPart::_levelLock, engine::Requirement::Required)
      .Field("_maxRopeLevelChangedChannel", &DraggablePortalPart::_maxRopeLevelChangedChannel)
      .Field("_maxRopeLevelInitializedChannel", &DraggablePortalPart::_maxRopeLevelInitializedChannel)
      .Field("OnStartDrag", &DraggablePortalPart::OnStartDrag)
      .Operation("OnPlayerLevel", &DraggablePortalPart::OnPlayerLevel);
}

void DraggablePortalPart::Start() {
  DraggableItem::Start();
  if (Tidewell::TwSlider* gauge = _sliderProgression.Get()) {
    // The duration serves as both the maximum and the starting value. With 3 the gauge starts at 3
    // of 3 and, losing 1 per second, is empty after three seconds.
    const auto full = static_cast<float>(_chaseDuration);
    gauge->Init(full, full);
  }
}

void DraggablePortalPart::OnEnable() {
  if (_maxRopeLevelChangedChannel) {
    _levelSubscriptions.Add(
        _maxRopeLevelChangedChannel->Subscribe(this, &DraggablePortalPart::OnPlayerLevel));
  }
  if (_maxRopeLevelInitializedChannel) {
    _levelSubscriptions.Add(
        _maxRopeLevelInitializedChannel->Subscribe(this, &DraggablePortalPart::OnPlayerLevel));
  }
}

void DraggablePortalPart::OnDisable() {
  DraggableItem::OnDisable();
  // Drops both channel subscriptions, so enabling the part again does not make it hear a level
  // twice.
  _levelSubscriptions.Reset();
}

// The part's level is _defaultLevel: portal parts initialise themselves, nobody spawns them.
void DraggablePortalPart::OnPlayerLevel(int32_t playerLevel) {
  // The part's own level is enough: with _defaultLevel 5, player level 4 locks it and 5 unlocks
  // it.
  _isLevelLocked = playerLevel < _defaultLevel;
  if (engine::SceneObject* lock = _levelLock.Get()) lock->SetActive(_isLevelLocked);
  if (engine::SceneObject* target = pointTarget.Target.Get()) target->SetActive(!_isLevelLocked);
}

bool DraggablePortalPart::IsPlayerLevelEnough() const {
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  // Asks the experience system directly, so the answer does not depend on a channel having fired.
  // Without that system the player counts as level 1, and only parts of level 1 or lower can be
  // chased.
  const int32_t playerLevel = experience ? experience->CurrentLevel() : 1;
  return playerLevel >= Level();
}

void DraggablePortalPart::StartChase() {
  if (!IsPlayerLevelEnough() || !IsIdle()) return;
  const CharacterWeapon* weapon = KeeperWeapon(GetScene());
  if (!weapon || weapon->RemainingTargetsSlots() <= 0) return;
  // Zero is the value the gauge drains towards, not a reset.
  if (Tidewell::TwSlider* gauge = _sliderProgression.Get()) gauge->UpdateValue(0);
}

void DraggablePortalPart::StopChase() {
  // Once the part is no longer idle, losing range must not bring back a full gauge.
  if (!IsPlayerLevelEnough() || !IsIdle()) return;
  ResetGauge();
}

void DraggablePortalPart::ResetGauge() {
  Tidewell::TwSlider* gauge = _sliderProgression.Get();
  if (!gauge) return;
  const auto full = static_cast<float>(_chaseDuration);
  gauge->Init(full, full);
  gauge->Hide();
}

void DraggablePortalPart::StartDrag() {
  DraggableItem::StartDrag();
  // The base class may leave the state unchanged; then the gauge stays and OnStartDrag is not
  // invoked.
  if (CurrentState() != DraggableState::Dragged) return;
  if (Tidewell::TwSlider* gauge = _sliderProgression.Get()) gauge->Hide();
  OnStartDrag.Invoke();
}

void DraggablePortalPart::DropItem(engine::SceneObject* target) {
  if (CurrentState() != DraggableState::Dragged) return;
  // Leaving Dragged first makes a second drop return at the test above, so the flight is not
  // started twice.
  SetState(DraggableState::AnimatingToTarget);
  ReleaseGrabPoints();
  if (_dragParticle) _dragParticle->Stop();
  if (_draggableDropAnimator) _draggableDropAnimator->AnimateToTarget(target);
}
