/*
 * Locks or opens a zone in the scene each time a player-level channel raises. Both channels lead
 * to OnLevelChanged, which ignores the raised number, asks DataManager whether the area's animal
 * can be caught, and hands the result to SetLocked. OnEnable only subscribes and applies no state
 * itself. _isLocked and _isZoneInitialized change in SetLocked alone.
 */
#include "progression/LevelLockedArea.h"

#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "engine/data/Registry.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelDisplay.h"
#include "progression/Zone.h"

void LevelLockedArea::Describe(engine::Describer<LevelLockedArea>& d) {
  d.Field("_maxLevelRopeChangedChannel", &LevelLockedArea::_maxLevelRopeChangedChannel)
      .Field("_maxLevelRopeInitializedChannel", &LevelLockedArea::_maxLevelRopeInitializedChannel)
      .Field("_areaType", &LevelLockedArea::_areaType)
      .Field("_lockLevelDisplay", &LevelLockedArea::_lockLevelDisplay)
      .Field("_objLocked", &LevelLockedArea::_objLocked)
      .Field("_zoneToUnlock", &LevelLockedArea::_zoneToUnlock)
      .Field("_areaUnlockLevel", &LevelLockedArea::_areaUnlockLevel);
}

void LevelLockedArea::OnEnable() {
  if (_maxLevelRopeChangedChannel)
    _subscriptions.Add(_maxLevelRopeChangedChannel->Subscribe(this, &LevelLockedArea::OnLevelChanged));
  if (_maxLevelRopeInitializedChannel) {
    _subscriptions.Add(_maxLevelRopeInitializedChannel->Subscribe(this, &LevelLockedArea::OnLevelChanged));
  }
}

void LevelLockedArea::OnDisable() {
  _subscriptions.Reset();
}

bool LevelLockedArea::CanPlayerCatchAreaAnimal() const {
  const DataManager* data = DataManager::Instance();
  // Without a DataManager the answer is false, so the area stays locked.
  return data && data->CanPlayerCatchAreaAnimal(_areaType);
}

void LevelLockedArea::OnLevelChanged(int32_t /*level*/) {
  if (CanPlayerCatchAreaAnimal()) {
    SetLocked(false);
    return;
  }
  // A level set in the data wins over the lookup. If the lookup itself gives -1, it is tried again
  // on the next raise that finds the area locked.
  if (_areaUnlockLevel == -1) {
    if (const DataManager* data = DataManager::Instance())
      _areaUnlockLevel = data->GetLevelRequiredForArea(_areaType);
  }
  if (LevelDisplay* display = _lockLevelDisplay.Get()) display->Init(_areaUnlockLevel);
  SetLocked(true);
}

void LevelLockedArea::SetLocked(bool isLocked) {
  _isLocked = isLocked;
  if (engine::SceneObject* locked = _objLocked.Get()) locked->SetActive(isLocked);
  if (Zone* zone = _zoneToUnlock.Get()) zone->Object().SetActive(!isLocked);
  if (isLocked) {
    // Forgetting the earlier Init here makes the next opening run it again.
    _isZoneInitialized = false;
    return;
  }
  if (_isZoneInitialized) return;  // already open: a later level-up must not reload the zone's progress
  _isZoneInitialized = true;
  if (Zone* zone = _zoneToUnlock.Get()) zone->Init();
}
