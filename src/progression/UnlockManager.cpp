/*
 * Turns the player level now reached into an ordered list of things to reveal, then plays that
 * list as a timed camera sequence. InitLevelUnlocks takes a snapshot from the experience system
 * and fills the list: the creature's area first, then milestone items, then the level's own
 * records. StartUnlockItems starts a routine that consumes the list from the front, so gathering
 * has to come first. Both ends of the sequence, with items or without, go through FinishUnlocking,
 * which releases the camera, lets ads show and tells the zones' milestone displays.
 */
#include "progression/UnlockManager.h"

#include <algorithm>

#include "catching/Area.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "presentation/CameraManager.h"
#include "progression/ExperienceSystem.h"
#include "progression/IUnlockable.h"
#include "progression/MilestoneDisplay.h"
#include "progression/Unlockable.h"
#include "progression/Zone.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "services/AdsManager.h"

namespace {
// Constant-initialised, so the slot is ready before any code that runs at startup could ask for
// it.
constinit engine::InstanceSlot<UnlockManager> s_instance;
}  // namespace

UnlockManager* UnlockManager::Instance() {
  return s_instance.Get();
}

void UnlockManager::Describe(engine::Describer<UnlockManager>& d) {
  d.Field("_delayEnable", &UnlockManager::_delayEnable)
      .Field("_durationUnlock", &UnlockManager::_durationUnlock)
      .Operation("InitLevelUnlocks", &UnlockManager::InitLevelUnlocks)
      .Operation("StartUnlockItems", &UnlockManager::StartUnlockItems);
}

void UnlockManager::Awake() {
  s_instance.Claim(this);
}

void UnlockManager::OnDestroy() {
  s_instance.Release(this);
}

// Filters dead items out of the returned copy; the stored list keeps their entries until the
// reveal routine reaches and skips them.
std::vector<IUnlockable*> UnlockManager::CurrentUnlockables() const {
  std::vector<IUnlockable*> items;
  for (const Entry& entry : _currentUnlockables) {
    if (IUnlockable* item = entry.Get()) items.push_back(item);
  }
  return items;
}

// --- gathering ---

void UnlockManager::InitLevelUnlocks() {
  ExperienceSystem* experience = ExperienceSystem::Instance();
  _zone.Reset(experience ? experience->LastZoneLevelUp() : nullptr);
  _milestone = experience ? experience->LastMilestone() : Milestone{};
  _level = experience ? experience->CurrentLevel() : 0;

  _currentUnlockables.clear();
  _zonesUpgraded.clear();
  AddNewAnimalArea();
  // The items of every milestone passed since the last gathering, oldest first: a milestone whose XP
  // brought no level-up of its own shows its item at the next one, and a milestone whose XP brought two
  // level-ups shows it once (a second reveal would run its upgrade twice, or restart what it hired).
  if (experience) {
    for (const auto& [zone, milestone] : experience->MilestonesToReveal()) {
      AddZoneItem(milestone);
      if (zone && std::find(_zonesUpgraded.begin(), _zonesUpgraded.end(), zone) == _zonesUpgraded.end())
        _zonesUpgraded.push_back(zone);
    }
    // The pending milestones are used up here, so gathering again without a new milestone lists no
    // milestone item a second time.
    experience->ClearMilestonesToReveal();
  }
  AddLevelItems();
}

// The owner's handle is stored beside the raw pointer because the pointer alone cannot tell
// whether its target still exists. A null item is dropped.
void UnlockManager::Add(IUnlockable* item, const engine::Trackable& owner) {
  if (item) _currentUnlockables.push_back(Entry{item, owner.HandleId()});
}

// The catalogue's area lookup answers Area1 for a creature the level does not have; such a creature
// opens no area here.
void UnlockManager::AddNewAnimalArea() {
  const DataManager* data = DataManager::Instance();
  const AnimalEntry* animal = data ? data->GetAnimalByLevel(_level) : nullptr;
  if (!animal || animal->IsRare) return;
  const LevelManager* levelManager = LevelManager::Instance();
  ::Level* level = LevelManager::LevelInPlay();
  if (!level || !levelManager->IsLevelContainsAnimalType(animal->Type)) return;
  if (Area* area = level->GetArea(data->GetAreaByAnimalType(animal->Type))) Add(area, *area);
}

void UnlockManager::AddZoneItem(const Milestone& milestone) {
  // A milestone adds at most one item: when both references are set, the unlock item wins and the
  // upgrade item is not listed.
  if (ZoneUnlockItem* item = milestone.ToUnlock.Get()) {
    Add(item, *item);
  } else if (ZoneUpgradeItem* upgrade = milestone.ToUpgrade.Get()) {
    Add(upgrade, *upgrade);
  }
}

void UnlockManager::AddLevelItems() {
  ::Level* level = LevelManager::LevelInPlay();
  if (!level) return;
  for (LevelUnlock& entry : level->MutableLevelUnlocks()) {
    // Exact match: at level 4 an entry for level 3 is skipped, because this list holds what is new
    // and not everything already open.
    if (entry.Level != _level) continue;
    // The pointer leads into a record stored in the level, so the level is passed as the owner
    // whose death ends it.
    for (Unlockable& unlockable : entry.Unlocks) Add(&unlockable, *level);
  }
}

// --- revealing ---

void UnlockManager::StartUnlockItems() {
  if (IsUnlocking()) return;
  // With nothing to reveal the closing steps still run, otherwise ads and milestone displays would
  // keep waiting.
  if (_currentUnlockables.empty()) {
    FinishUnlocking();
    return;
  }
  _revealRoutine = StartRoutine(RevealRoutine());
}

engine::Routine UnlockManager::RevealRoutine() {
  while (!_currentUnlockables.empty()) {
    // Copied and erased before the first wait, because InitLevelUnlocks may rebuild the vector
    // while the routine is suspended and a reference into it would dangle.
    const Entry entry = _currentUnlockables.front();
    _currentUnlockables.erase(_currentUnlockables.begin());
    IUnlockable* item = entry.Get();
    if (!item) continue;
    FocusCamera(*item);
    co_await engine::WaitSeconds{_delayEnable};
    // Looked up again, since the item may have been destroyed during the camera wait.
    item = entry.Get();
    if (!item) continue;
    item->Unlock();
    // With both settings at 1 and an item duration of 0.5, an item takes 1 + 1.5 = 2.5 seconds.
    co_await engine::WaitSeconds{_durationUnlock + item->GetUnlockDuration()};
  }
  FinishUnlocking();
}

void UnlockManager::FocusCamera(const IUnlockable& item) {
  CameraManager* cameras = CameraManager::Instance();
  if (!cameras) return;
  if (item.IsZoomedCamera()) {
    cameras->EnableFollowCameraZoomedPermenent(item.GetPosition());
  } else {
    cameras->EnableFollowCameraPermenent(item.GetPosition());
  }
}

void UnlockManager::HideCamera() {
  if (CameraManager* cameras = CameraManager::Instance()) cameras->HideCamera();
}

void UnlockManager::FinishUnlocking() {
  HideCamera();
  if (AdsManager* ads = AdsManager::Instance()) ads->EnableShowingAds();
  if (Zone* zone = _zone.Get()) {
    if (MilestoneDisplay* display = zone->MilestoneDisplay()) display->OnZoneLevelUpCompleted();
  }
  // The other zones upgraded since the last level-up wait for it as well.
  for (const engine::Ref<Zone>& ref : _zonesUpgraded) {
    Zone* zone = ref.Get();
    // The level-up's own zone was told above; skipping it keeps its display from completing twice.
    if (!zone || zone == _zone.Get()) continue;
    if (MilestoneDisplay* display = zone->MilestoneDisplay()) display->OnZoneLevelUpCompleted();
  }
}
