#pragma once

#include <cstdint>

#include "catching/DraggableItem.h"
#include "core/EventChannels.h"
#include "engine/data/ResponseList.h"

namespace Tidewell {
class TwSlider;
}
class DraggableDropAnimator;

// A piece of the portal lying in the level. The keeper ropes it like a creature, but it has no chase
// meter: with _invokeStartDrag it empties its own health a set time after becoming a target, while its
// gauge drains over the same time. Dropped at the portal, it flies onto its slot (Index) and the portal
// places it. Locked (lock sign on, waypoint target off) while the player level is below its Level.
class DraggablePortalPart : public DraggableItem {
 public:
  static void Describe(engine::Describer<DraggablePortalPart>& d);

  // --- settings (DraggableItem's defaults apply) ---
  int32_t _portalPartIndex = 0;                               // the portal slot it fills
  engine::Ref<DraggableDropAnimator> _draggableDropAnimator;  // its flight onto the slot
  engine::Ref<Tidewell::TwSlider> _sliderProgression;         // the catch gauge over the part
  int32_t _chaseDuration = 1;                                 // the gauge's full value (drains 1 per second)
  engine::Ref<engine::SceneObject> _levelLock;                // lock sign shown while the level is too low
  IntEventChannelSO* _maxRopeLevelChangedChannel = nullptr;   // the player level after a level-up
  IntEventChannelSO* _maxRopeLevelInitializedChannel = nullptr;  // the player level set at start
  engine::ResponseList OnStartDrag;                              // invoked when the part starts being dragged

  int32_t Index() const { return _portalPartIndex; }
  bool IsLevelLocked() const { return _isLevelLocked; }

  // Heard on both player-level channels: locked while `playerLevel` is below the part's Level.
  void OnPlayerLevel(int32_t playerLevel);

  // --- DraggableItem ---
  // Found by the keeper's sensor: the gauge starts draining, when the part may become a target now
  // (player level high enough, idle, a free target slot on the weapon).
  void StartChase() override;
  // Out of range while idle: the gauge is refilled and hidden.
  void StopChase() override;
  // The item's start of drag; once dragged the gauge is hidden and OnStartDrag invoked.
  void StartDrag() override;
  // Only while Dragged: state AnimatingToTarget, ropes let go, flight onto `target`.
  void DropItem(engine::SceneObject* target) override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool IsIdle() const { return CurrentState() == DraggableState::Initialized; }
  bool IsPlayerLevelEnough() const;
  void ResetGauge();

  bool _isLevelLocked = false;
  engine::Subscriptions _levelSubscriptions;  // the level channels, heard while enabled
};
