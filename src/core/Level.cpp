/*
 * Sets a level up in two independent steps. Init hands the level data to the wild areas by
 * position and then prepares the portal, while the level-unlock items wait for the player level to
 * be raised on the channel. That subscription lasts from OnEnable to OnDisable, so a level raised
 * outside that span leaves the items as they were.
 */
#include "core/Level.h"

#include "catching/Area.h"
#include "core/CatalogueTypes.h"
#include "engine/data/Registry.h"
#include "progression/Gate.h"
#include "progression/LevelLockedArea.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/Zone.h"
#include "shop/AccessoriesStand.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

void LevelUnlock::Describe(engine::Describer<LevelUnlock>& d) {
  d.Field("Level", &LevelUnlock::Level).Field("Unlocks", &LevelUnlock::Unlocks);
}

void Level::Describe(engine::Describer<Level>& d) {
  d.Field("_posCustomerSpawn", &Level::_posCustomerSpawn)
      .Field("_posCustomerExit", &Level::_posCustomerExit)
      .Field("areas", &Level::areas)
      .Field("_shrinkedAreas", &Level::_shrinkedAreas)
      .Field("_shrinkedRareAreas", &Level::_shrinkedRareAreas)
      .Field("_zones", &Level::_zones)
      .Field("_accessoriesStands", &Level::_accessoriesStands)
      .Field("_lockedAreas", &Level::_lockedAreas)
      .Field("_characterUpgradeArea", &Level::_characterUpgradeArea)
      .Field("_shrinkUpgradeArea", &Level::_shrinkUpgradeArea)
      .Field("_levelUnlocks", &Level::_levelUnlocks)
      .Field("_nextLevelPoint", &Level::_nextLevelPoint)
      .Field("gate", &Level::gate)
      .Field("_portal", &Level::_portal)
      .Field("_onPlayerLevelInitializedChannel", &Level::_onPlayerLevelInitializedChannel)
      .Operation("InitLevelUnlocks", &Level::InitLevelUnlocks);
}

void Level::OnEnable() {
  if (_onPlayerLevelInitializedChannel) {
    _subscriptions.Add(_onPlayerLevelInitializedChannel->Subscribe(this, &Level::InitLevelUnlocks));
  }
}

void Level::OnDisable() {
  _subscriptions.Reset();
}

void Level::Init(const LevelData& levelData) {
  InitAreas(levelData);
  InitPortal();
}

// Slot i takes AreasData[i], so a null slot is skipped without shifting the later ones. With four
// areas and two data entries, slots 0 and 1 are filled and 2 and 3 deactivated; data entries
// beyond the last slot are ignored.
void Level::InitAreas(const LevelData& levelData) {
  for (size_t i = 0; i < areas.size(); ++i) {
    Area* area = areas[i].Get();
    if (!area) continue;
    if (i < levelData.AreasData.size()) {
      area->Object().SetActive(true);
      area->Init(levelData.AreasData[i]);
      area->SpawnAllItems(false);
    } else {
      area->Object().SetActive(false);
    }
  }
}

// With three areas, value 2 reads the last slot, which may itself be null, and value 3 or a
// negative one gives null.
Area* Level::GetArea(AreaType areaType) const {
  const auto index = static_cast<size_t>(static_cast<int32_t>(areaType));
  return static_cast<int32_t>(areaType) >= 0 && index < areas.size() ? areas[index].Get() : nullptr;
}

void Level::InitPortal() {
  if (PortalPartDropPoint* portal = _portal.Get()) portal->Init();
}

// Each entry is decided on its own, so list order does not affect the result: at level 3, entries
// for levels 1 and 3 are unlocked and one for 5 is locked.
void Level::InitLevelUnlocks(int32_t level) {
  for (LevelUnlock& entry : _levelUnlocks) SetLevelUnlockShown(entry, level >= entry.Level);
}

void Level::SetLevelUnlockShown(LevelUnlock& entry, bool shown) {
  for (Unlockable& unlockable : entry.Unlocks) {
    if (shown) {
      unlockable.Unlock();
    } else {
      unlockable.Lock();
    }
  }
}
