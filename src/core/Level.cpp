#include "core/Level.h"

#include "core/CatalogueTypes.h"

void LevelUnlock::Describe(engine::Describer<LevelUnlock>& d) { d.Field("Level", &LevelUnlock::Level); }

void Level::Describe(engine::Describer<Level>& d) {
  d.Field("_posCustomerSpawn", &Level::_posCustomerSpawn)
      .Field("_posCustomerExit", &Level::_posCustomerExit)
      .Field("_levelUnlocks", &Level::_levelUnlocks)
      .Field("_onPlayerLevelInitializedChannel", &Level::_onPlayerLevelInitializedChannel)
      .Operation("InitLevelUnlocks", &Level::InitLevelUnlocks);
}

void Level::OnEnable() {
  if (_onPlayerLevelInitializedChannel) {
    _onPlayerLevelInitializedChannel->RegisterListener(this, &Level::InitLevelUnlocks);
  }
}

void Level::OnDisable() {
  if (_onPlayerLevelInitializedChannel) {
    _onPlayerLevelInitializedChannel->UnregisterListener(this, &Level::InitLevelUnlocks);
  }
}

void Level::Init(const LevelData& levelData) {
  InitAreas(levelData);
  InitPortal();
}

void Level::InitAreas(const LevelData& /*levelData*/) {
  // For each areas[i]: i < AreasData.size() ? (SetActive(true), Init(AreasData[i]), SpawnAllItems(false)) : SetActive(false).
}

void Level::InitPortal() {
  // if (_portal) _portal->Init();
}

void Level::InitLevelUnlocks(int32_t level) {
  for (const LevelUnlock& entry : _levelUnlocks) SetLevelUnlockShown(entry, level >= entry.Level);
}

void Level::SetLevelUnlockShown(const LevelUnlock& /*entry*/, bool /*shown*/) {
  // For each Unlockable of entry.Unlocks, in order: shown ? Unlock() : Lock().
}
