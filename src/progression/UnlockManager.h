#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"
#include "progression/Milestone.h"

class IUnlockable;
class Zone;

// What a level-up opens: the wild area of the creature the new level lets the keeper catch, the item
// of the zone milestone that gave the level-up, and the level's items tied to the new player level.
// Gathered when the level-up popup opens (the popup lists them), revealed one after the other once it
// is closed: the camera looks at each item _delayEnable seconds, the item unlocks, the camera stays
// _durationUnlock seconds plus the item's own time. One reveal sequence runs at a time; a level-up
// during a sequence rebuilds the list and the running sequence goes on with it.
// One per scene; reach it through Instance() from Start onwards.
class UnlockManager : public engine::Component {
 public:
  // The scene's unlock manager, or null when there is none.
  static UnlockManager* Instance();

  static void Describe(engine::Describer<UnlockManager>& d);

  // --- settings ---
  float _delayEnable = 1.0f;     // seconds the camera looks at an item before it unlocks
  float _durationUnlock = 1.0f;  // seconds the camera stays after an unlock (plus the item's own)

  // Rebuilds the list for the player level now reached.
  void InitLevelUnlocks();
  // Reveals the listed items; ignored while a sequence already runs.
  void StartUnlockItems();

  // --- read-only state ---
  // The items still to reveal, in order (items destroyed meanwhile left out).
  std::vector<IUnlockable*> CurrentUnlockables() const;
  bool IsUnlocking() const { return IsRoutineRunning(_revealRoutine); }

  void Awake() override;
  void OnDestroy() override;

 private:
  // A listed item with the object whose death ends it (the item itself, or the level holding a record).
  struct Entry {
    IUnlockable* item = nullptr;
    engine::HandleTable::Id owner;
    IUnlockable* Get() const { return engine::HandleTable::IsAlive(owner) ? item : nullptr; }
  };

  void Add(IUnlockable* item, const engine::Trackable& owner);
  void AddNewAnimalArea();
  void AddZoneItem(const Milestone& milestone);
  void AddLevelItems();
  engine::Routine RevealRoutine();
  void FocusCamera(const IUnlockable& item);
  void HideCamera();
  void FinishUnlocking();

  std::vector<Entry> _currentUnlockables;
  engine::Ref<Zone> _zone;
  Milestone _milestone;
  std::vector<engine::Ref<Zone>> _zonesUpgraded;  // every zone whose items this level-up shows
  int32_t _level = 0;
  engine::RoutineHandle _revealRoutine;
};
