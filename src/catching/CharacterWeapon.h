#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catching/CatchingChannels.h"
#include "catching/TargetAttemptResult.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Outline;
}
namespace Tidewell {
template <class T>
class TwCharacterDataItem;
}
class CharacterDrag;
class DelayedIndicator;
class DraggableDetector;
class DraggableItem;
class UpgradeLevelsDataSO;
class WeaponData;

// The keeper's rope weapon: equips the weapon's models, owns the ropes-amount ladder that decides how
// many ropes he has, and chooses what to rope. Every object the keeper's sensor reports flees; as many
// as there are free rope slots become targets, first come first served (no sorting by distance); a
// target whose health runs out (_healthEmptyChannel) is shot with the drag component's first free rope.
// Objects that get out of range stop fleeing and stop being targets.
//
// The drag component and the sensor are found on the same object on creation. Init (game start) and
// InitDemo (demo scene) are called by the game manager, Save by the central save.
class CharacterWeapon : public engine::Component {
 public:
  static void Describe(engine::Describer<CharacterWeapon>& d);

  // --- settings ---
  WeaponData* initialWeapon = nullptr;  // the demo scene's weapon; fallback when the catalogue has none
  engine::Ref<engine::SceneObject> parentWeapon;    // parent of the hand model copy
  engine::Ref<engine::SceneObject> parentReeler;    // parent of the reeler model copy
  engine::Ref<engine::Outline> outlinableModel;     // the keeper's outline; takes the new models
  engine::Ref<DelayedIndicator> _indicatorMaxRope;  // the hint that no rope is left
  float _chaseDuration = 0;                         // seconds: normal length of a creature's chase meter
  UpgradeLevelsDataSO* _ropeAmountUpgradeLevels = nullptr;     // the ropes-amount ladder
  std::string keyWeaponSaving = "weapon";                      // save key of the equipped weapon's id
  std::string _keyRopesAmountLevel = "ropesAmountLevel";       // save key of the ropes-amount rung index
  DraggableItemEventChannelSO* _healthEmptyChannel = nullptr;  // heard: shoot that target
  DraggableItemEventChannelSO* _startDragChannel = nullptr;    // heard: that object is no target any more

  // Game start: equips the saved weapon and restores the ropes-amount level; a missing or unreadable
  // weapon key, or an id the catalogue no longer knows, equips the catalogue's first weapon (else
  // initialWeapon) from the first ropes-amount level.
  void Init();
  // Demo scene start: equips initialWeapon; nothing is loaded.
  void InitDemo();
  // Writes the weapon id (a failure is reported as module "weapon"), then the ropes-amount level.
  void Save();

  // Nothing when a weapon with the same WeaponId is equipped; otherwise it becomes the weapon, the
  // ropes-amount ladder goes back to its first level, and the models and ropes are refreshed.
  void EquipNewWeapon(WeaponData* weaponData);

  // AdditionalRopesAmount + the ladder's current value truncated towards zero.
  int32_t GetCurrentRopesAmount() const;
  // The ladder inside _ropeAmountUpgradeLevels; null when none is set.
  Tidewell::TwCharacterDataItem<float>* RopesAmountLevels() const;

  // Seconds: the chase meter length creatures read (the bike area changes it while lent).
  float ChaseDuration() const { return _currentChaseDuration; }
  void SetChaseDuration(float duration) { _currentChaseDuration = duration; }
  void ResetChaseDuration() { _currentChaseDuration = _chaseDuration; }

  // Ropes owned - targets - ropes out; may be negative.
  int32_t RemainingTargetsSlots() const;
  // At least one target and no slot left.
  bool AreAllTargetingSlotsOccupied() const;

  // Called by the keeper's sensor for every object of a scan: it flees and may become a target.
  void HandleEnemyInTrigger(engine::SceneObject* enemy);
  // The object stops being a target (outline off, meter stops); it leaves the list at the next fixed step.
  void ClearTarget(DraggableItem* item);
  // Heard on _healthEmptyChannel: a current target in range gets a rope, or is cleared when none can be
  // thrown.
  void ShootTarget(DraggableItem* item);
  // Heard on _startDragChannel.
  void OnTargetDragStart(DraggableItem* item);

  // --- read-only state ---
  WeaponData* CurrentWeapon() const { return _currentWeapon; }
  const std::string& CurrentWeaponId() const { return _currentWeaponId; }
  int32_t AdditionalRopesAmount() const { return _additionalRopesAmount; }
  void SetAdditionalRopesAmount(int32_t value) { _additionalRopesAmount = value; }
  // Targets in the order they were taken (entries may be dead until the next fixed step).
  const std::vector<engine::Ref<DraggableItem>>& CurrentTargets() const { return _currentTargets; }
  bool IsTarget(const DraggableItem* item) const;
  // Whether the object is fleeing from the keeper (made to flee and not yet out of range).
  bool IsRunningItem(const DraggableItem* item) const;
  engine::SceneObject* CurrentWeaponModel() const { return currentWeapon.Get(); }
  engine::SceneObject* CurrentReelerModel() const { return currentReeler.Get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  bool TryLoadWeapon();
  void RefreshWeapon();
  // A target attempt with its hints: no rope left -> the indicator, level locked -> the item's hint.
  TargetAttemptResult TryTarget(DraggableItem* item);
  bool IsOutOfRange(const DraggableItem& item) const;
  void OnRopesAmountLevelChanged();
  void UpdateTargets();
  void UpdateRunningItems();

  engine::Ref<CharacterDrag> _characterDrag;
  engine::Ref<DraggableDetector> _detector;
  engine::Ref<engine::SceneObject> currentWeapon;  // the hand model copy
  engine::Ref<engine::SceneObject> currentReeler;  // the reeler model copy
  std::vector<engine::Ref<DraggableItem>> _currentTargets;
  std::vector<engine::Ref<DraggableItem>> _targetsToRemove;
  std::vector<engine::Ref<DraggableItem>> _currentRunningItems;  // may hold an object more than once
  std::vector<engine::Ref<DraggableItem>> _runningItemsToRemove;
  float _currentChaseDuration = 0;
  std::string _currentWeaponId;
  WeaponData* _currentWeapon = nullptr;
  int32_t _additionalRopesAmount = 0;
  engine::Subscriptions _subscriptions;  // the channels and level events heard while enabled
};
