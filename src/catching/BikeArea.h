#pragma once

#include <cstdint>
#include <string>

#include "catching/CatchingChannels.h"
#include "character/CharacterStateChannel.h"
#include "core/EventChannels.h"
#include "core/GameModules.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/IInteractable.h"

class DragDropPoint;
class PlayerInteractionPoint;
namespace engine {
class Collider;
}

// The bike station, a timed power-up in the keeper's base. Standing on its interaction point lends the
// bike (the first time for free, later for a "Bike" rewarded video): the bike waits at the wild zone,
// and the next time the keeper enters a hunting zone he rides it, with extra ropes and the bike's chase
// duration, while the HUD clock counts down from _activationDuration. When the clock runs out while he
// rides, or while a creature hangs on one of the bike's ropes, he keeps the bike until he next enters
// a drop point (his catch comes home on every rope).
// One per level; reach it through Instance() from Start onwards.
//
// The station's own trigger volume (a collider on its object) is its surroundings: the keeper entering
// and leaving it calls OnPlayerEnterRange / OnPlayerExitRange.
class BikeArea : public engine::Component, public IInteractable, public GameModule {
 public:
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::Bike; }
  void SaveModule() override { Save(); }

  // The scene's bike station, or null when there is none.
  static BikeArea* Instance();

  static void Describe(engine::Describer<BikeArea>& d);

  // --- settings ---
  float _activationDuration = 60;  // seconds of riding per activation
  int32_t _additionalRopes = 2;    // extra ropes while the bike is on
  float _chaseDuration = 1;        // seconds: the creatures' chase meter while the bike is on
  engine::Ref<PlayerInteractionPoint> _interactionPoint;
  engine::Ref<engine::SceneObject> _parentFree;      // badge: the first ride is free
  engine::Ref<engine::SceneObject> _parentWatchAd;   // badge, while the keeper is near: a ride costs a video
  engine::Ref<engine::SceneObject> _parentLab;       // the bike on show at the station
  engine::Ref<engine::SceneObject> _parentWildZone;  // the bike waiting at the wild zone
  VoidEventChannelSO* _bikeStateChangedChannel = nullptr;  // raised when the bike goes on or off
  CharacterStateChangedEventChannelSO* _characterStateChangedEventChannel = nullptr;
  DropPointEventChannelSO* _onPlayerEnterDraggableDropPoint = nullptr;
  std::string keySaving = "bikeUsed";  // present (true) once the free ride is spent

  // No activation is running.
  bool IsInteractable() override;
  // The free ride at once; later rides through the "Bike" rewarded video (a video that never pays
  // leaves the station idle).
  void Interact() override;

  // The keeper entered / left the station's surroundings: the video badge shows while he is near, and
  // interstitials are held back meanwhile (leaving allows them again, even while a bike is out).
  void OnPlayerEnterRange();
  void OnPlayerExitRange();

  // Seconds: the full _activationDuration until riding has begun, then what is left of it (never
  // below 0).
  float GetRemainingTime() const;
  // True until riding has begun for this activation.
  bool IsWaitingForBikeState() const { return !_isBikeState; }
  // The bike's effects are on (from the activation until the ride ends).
  bool IsActivated() const { return !_isBikeDisabled; }
  // An activation is running (from the activation until the clock runs out).
  bool IsBikeActivated() const { return _isBikeActivated; }
  bool IsAlreadyUsed() const { return _isAlreadyUsed; }
  bool IsAvailableForWatchingAd() const { return _isAvailableForWatchingAd; }

  // Lends the bike (after the free interaction or a paid video).
  void ActivateBike();
  // The clock ran out: the station is free again; the bike goes now unless the keeper rides it.
  void DeactivateBike();
  // Takes the bike's effects back: no Bike state on the next hunting zone, no extra ropes, the weapon's
  // own chase duration, no HUD clock. Nothing when already disabled.
  void DisableBike();

  // Writes "bikeUsed" (true) once the free ride is spent, else deletes it; a failure is reported as
  // module "bike". Called by the central save, in its bike slot.
  void Save();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void RefreshBadges();
  void SetAdsAllowed(bool allowed);
  void UpdateWeapon(int32_t additionalRopes, bool bikeChase);
  void OnCharacterStateChanged(CharacterStateType state);
  void OnPlayerEnterDropPoint(DragDropPoint* dropPoint);
  bool AreBikeRopesOut() const;
  void ListenToStates(bool listen);
  void ListenToDropPoints(bool listen);
  static bool IsKeeper(const engine::Collider& other);

  double _activationStart = 0;  // game time when riding began
  bool _isBikeActivated = false;
  bool _isBikeDisabled = true;
  bool _isAlreadyUsed = false;  // saved
  bool _isBikeState = false;
  bool _isAvailableForWatchingAd = false;
  engine::Subscription _statesSubscription;
  engine::Subscription _dropPointsSubscription;
};
