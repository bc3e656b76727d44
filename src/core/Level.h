#pragma once

#include <cstdint>
#include <vector>

#include "core/CatalogueEnums.h"
#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/Unlockable.h"

class AccessoriesStand;
class Area;
class CharacterUpgradeArea;
class LevelLockedArea;
class ShrinkMachineUpgradeArea;
class Gate;
class LevelData;
class NextLevelPoint;
class PortalPartDropPoint;
class ShrinkedArea;
class ShrinkedRareArea;
class Zone;

// The items that a level shows from one player level on (stands, extra gardens, workers, decoration).
struct LevelUnlock {
  int32_t Level = 0;                // the player level from which the items are shown
  std::vector<Unlockable> Unlocks;  // in order

  static void Describe(engine::Describer<LevelUnlock>& d);
};

// The root of one level's content: everything placed in the level (wild areas, zones, gardens, stands,
// upgrade stations, gate, portal, the customers' entry and exit points and the items the player's level
// unlocks). Set up by the level manager with Init once per scene load.
class Level : public engine::Component {
 public:
  static void Describe(engine::Describer<Level>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _posCustomerSpawn;             // where customers appear
  engine::Ref<engine::SceneObject> _posCustomerExit;              // where customers leave
  std::vector<engine::Ref<Area>> areas;                           // the wild areas, indexed by AreaType value
  std::vector<engine::Ref<ShrinkedArea>> _shrinkedAreas;          // the gardens, closed ones included
  std::vector<engine::Ref<ShrinkedRareArea>> _shrinkedRareAreas;  // the rare gardens, in authored order
  std::vector<engine::Ref<Zone>> _zones;                          // the shop zones, in order
  std::vector<engine::Ref<AccessoriesStand>> _accessoriesStands;  // in authored order
  std::vector<LevelUnlock> _levelUnlocks;                         // in order; shown by InitLevelUnlocks
  std::vector<engine::Ref<LevelLockedArea>> _lockedAreas;         // areas closed until a player level
  engine::Ref<CharacterUpgradeArea> _characterUpgradeArea;        // the keeper's upgrade station
  engine::Ref<ShrinkMachineUpgradeArea> _shrinkUpgradeArea;       // the machine's upgrade station
  engine::Ref<::NextLevelPoint> _nextLevelPoint;                  // where the keeper leaves the level
  engine::Ref<::Gate> gate;                                       // may be none: the level has no gate
  engine::Ref<PortalPartDropPoint> _portal;                       // may be none: the level has no portal
  // The player-level-set-at-start channel; InitLevelUnlocks listens to it while the level is enabled.
  IntEventChannelSO* _onPlayerLevelInitializedChannel = nullptr;

  engine::SceneObject* CustomerEnterPoint() const { return _posCustomerSpawn.Get(); }
  engine::SceneObject* CustomerExitPoint() const { return _posCustomerExit.Get(); }
  const std::vector<LevelUnlock>& LevelUnlocks() const { return _levelUnlocks; }
  std::vector<LevelUnlock>& MutableLevelUnlocks() { return _levelUnlocks; }
  // Entries may read as null.
  const std::vector<engine::Ref<Zone>>& Zones() const { return _zones; }
  // Entries may read as null (an unset slot, or a garden destroyed with its object).
  const std::vector<engine::Ref<ShrinkedArea>>& ShrinkedAreas() const { return _shrinkedAreas; }
  const std::vector<engine::Ref<ShrinkedRareArea>>& ShrinkedRareAreas() const { return _shrinkedRareAreas; }
  const std::vector<engine::Ref<AccessoriesStand>>& AccessoriesStands() const { return _accessoriesStands; }
  // areas[areaType]; null when the level has no such area.
  Area* GetArea(AreaType areaType) const;
  // Each null when the level has none.
  const std::vector<engine::Ref<LevelLockedArea>>& LockedAreas() const { return _lockedAreas; }
  CharacterUpgradeArea* CharacterUpgradeStation() const { return _characterUpgradeArea.Get(); }
  ShrinkMachineUpgradeArea* ShrinkUpgradeStation() const { return _shrinkUpgradeArea.Get(); }
  ::NextLevelPoint* NextLevelPoint() const { return _nextLevelPoint.Get(); }
  ::Gate* Gate() const { return gate.Get(); }
  PortalPartDropPoint* Portal() const { return _portal.Get(); }

  // Sets up the wild areas from `levelData` (one per AreasData entry, the rest deactivated), then the
  // portal. Called by the level manager once, after the level's Awake and OnEnable.
  void Init(const LevelData& levelData);

  // Shows the level-unlock items of every entry whose Level is at most `level` and hides the others,
  // without the camera. Runs when the player level is announced at start; later level-ups reveal items
  // one by one through the unlock schedule.
  void InitLevelUnlocks(int32_t level);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void InitAreas(const LevelData& levelData);
  void InitPortal();
  void SetLevelUnlockShown(LevelUnlock& entry, bool shown);
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
