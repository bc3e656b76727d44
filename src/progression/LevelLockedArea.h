#pragma once

#include <cstdint>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class IntEventChannelSO;
class LevelDisplay;
class Zone;

// Keeps a zone closed, with a badge showing the player level it needs, until the player level lets the
// keeper catch the creature of _areaType's wild area. Recomputed on every raise of either player-level
// channel (the raised value is not used: the level is read from the experience system).
//
// The zone is initialised once per opening: on the event that finds the area open for the first time
// (at start from the initialised channel, or at the level-up that opens it), not on later level events,
// so zone progress not yet saved is never replaced by the saved values.
class LevelLockedArea : public engine::Component {
 public:
  static void Describe(engine::Describer<LevelLockedArea>& d);

  // --- settings ---
  IntEventChannelSO* _maxLevelRopeChangedChannel = nullptr;      // player level changed
  IntEventChannelSO* _maxLevelRopeInitializedChannel = nullptr;  // player level set at start
  ::AreaType _areaType = ::AreaType::Area1;
  engine::Ref<LevelDisplay> _lockLevelDisplay;
  engine::Ref<engine::SceneObject> _objLocked;  // optional; shown while locked
  engine::Ref<Zone> _zoneToUnlock;              // optional; active while open, initialised when it opens
  int32_t _areaUnlockLevel = -1;  // -1: the level the data gives for the area's creature (kept once read)

  // --- properties ---
  bool IsLocked() const { return _isLocked; }
  // The player level needed, once known (-1 until read, and for an area the level does not have).
  int32_t AreaUnlockLevel() const { return _areaUnlockLevel; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLevelChanged(int32_t level);
  // The player can catch the creature of _areaType: false when the level has no such area.
  bool CanPlayerCatchAreaAnimal() const;
  void SetLocked(bool isLocked);

  bool _isLocked = true;
  bool _isZoneInitialized = false;       // Zone.Init ran since the area last opened
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
