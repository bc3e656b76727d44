#pragma once

#include "catching/CatchingChannels.h"
#include "core/EventChannels.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace Tidewell {
class TwSlider;
}
class AnimalMovementController;
class DraggableItem;

// A creature's chase meter. While the keeper keeps the creature targeted the meter drains from
// _chaseTime (the weapon's ChaseDuration) to 0, at the meter's own glide speed; at 0 the health-empty
// channel is raised with the creature (the weapon throws a rope). Out of range first, the meter refills
// from where it stood and hides once full. Lending or taking back the bike re-reads the chase duration.
class ChaseController : public engine::Component {
 public:
  static void Describe(engine::Describer<ChaseController>& d);

  // --- settings ---
  engine::Ref<AnimalMovementController> _movementController;
  engine::Ref<::DraggableItem> _draggableItem;             // its creature
  engine::Ref<engine::SceneObject> _canvasSlider;          // the meter's object
  engine::Ref<Tidewell::TwSlider> _sliderProgression;      // the meter
  VoidEventChannelSO* _bikeStateChangedChannel = nullptr;  // heard while enabled
  DraggableItemEventChannelSO* _healthEmptyChannel = nullptr;

  // Fills the meter at the weapon's chase duration, hides it, listens to it (once); not caught, not
  // chased. Called by the creature's Init.
  void Init();
  // Found by the keeper: the creature runs.
  void StartRunAway();
  // Out of range: running stops.
  void StopRunAway();
  // Targeted: the meter shows and drains to 0.
  void StartChase();
  // No longer targeted: the creature stops running and, with `toGainHealth` and unless it is caught,
  // the meter refills to _chaseTime.
  void StopChase(bool toGainHealth);
  // Roped: the meter hides for good.
  void Catch();
  // The bike was lent or taken back: the meter is re-initialised full at the weapon's chase duration.
  void ResetChaseTime();

  ::DraggableItem* DraggableItem() const { return _draggableItem.Get(); }
  bool IsBeingChased() const { return _isBeingChased; }
  bool IsRunningAway() const { return _isRunningAway; }
  bool IsCatched() const { return _isCatched; }
  float ChaseTime() const { return _chaseTime; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ReadChaseTimeAndFill();
  void OnMeterReachedTarget(float value);

  float _chaseTime = 0;  // seconds: the meter's full value
  bool _isBeingChased = false;
  bool _isRunningAway = false;
  bool _isCatched = false;
  engine::Subscription _meterSubscription;  // taken by Init, reset on disable
  engine::Subscriptions _subscriptions;     // the channels heard while enabled
};
