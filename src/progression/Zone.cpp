/*
 * Turns creature events into zone upgrades. The channel joined on enable feeds
 * UpdateSelledCounter, which counts until CheckMilestone sets _isUpgradeAvailable; that flag then
 * blocks counting until Upgrade clears it, zeroes the count and advances the index. The first Init
 * overwrites the live index and count with the saved ones, so it has to come before any progress
 * worth keeping. Listeners of OnMilestoneStateChange are told only after the state has been
 * updated.
 */
#include "progression/Zone.h"

#include <algorithm>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/SaturatingMath.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/services/SaveStore.h"
#include "progression/ExperienceSystem.h"
#include "progression/MilestoneDisplay.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shop/ShrinkedArea.h"

void Milestone::Describe(engine::Describer<Milestone>& d) {
  d.Field("SellAmount", &Milestone::SellAmount)
      .Field("XpReward", &Milestone::XpReward)
      .Field("ToUnlock", &Milestone::ToUnlock)
      .Field("ToUpgrade", &Milestone::ToUpgrade);
}

void Zone::Describe(engine::Describer<Zone>& d) {
  d.Field("_areaType", &Zone::_areaType)
      .Field("_milestones", &Zone::_milestones)
      .Field("_milestoneDisplay", &Zone::_milestoneDisplay)
      .Field("_firstShrinkedArea", &Zone::_firstShrinkedArea)
      .Field("_keySavingCounter", &Zone::_keySavingCounter)
      .Field("_keyLevel", &Zone::_keyLevel)
      .Field("_onZoneUpgradeChannel", &Zone::_onZoneUpgradeChannel)
      .Field("_onAnimalSellChannel", &Zone::_onAnimalSellChannel)
      .Field("_onAnimalPlacedChannel", &Zone::_onAnimalPlacedChannel)
      .Field("OnUpgrade", &Zone::OnUpgrade)
      .Operation("Init", &Zone::Init)
      .Operation("Upgrade", &Zone::Upgrade)
      .Operation("Save", &Zone::Save);
}

// --- listening ---

bool Zone::CountsPlacements() const {
  // Without a data manager or settings this is false, so sales are counted.
  const DataManager* data = DataManager::Instance();
  const ::GameSettings* settings = data ? data->GameSettings() : nullptr;
  return settings && settings->CountAnimalsWhenPlacing;
}

void Zone::OnEnable() {
  // The channel is chosen at each enable; a change of the setting takes effect only when the zone
  // is next enabled.
  AnimalTypeChannelSO* channel = CountsPlacements() ? _onAnimalPlacedChannel : _onAnimalSellChannel;
  if (channel) _counting = channel->Subscribe(this, &Zone::UpdateSelledCounter);
}

void Zone::OnDisable() {
  _counting.Reset();
}

void Zone::Start() {
  // Zones of other areas do nothing here and depend on a call to Init from elsewhere, such as the
  // registered operation.
  if (_areaType == ::AreaType::Area1) Init();
}

// --- state ---

const Milestone* Zone::CurrentMilestone() const {
  if (_milestoneIndex < 0 || IsMilestonesOver()) return nullptr;
  return &_milestones[static_cast<size_t>(_milestoneIndex)];
}

int32_t Zone::CurrentMilestoneSellTarget() const {
  const Milestone* milestone = CurrentMilestone();
  return milestone ? milestone->SellAmount : 0;
}

// --- initialising ---

void Zone::Init() {
  if (_isInitialized) return;
  // Set before the calls below, so an Init reached again through an item or listener returns at
  // once.
  _isInitialized = true;

  engine::SaveStore* store = GetServices().saveStore;
  _milestoneIndex = engine::LoadSaved(store, _keyLevel, int32_t{0}, engine::SaveAtLeast{0});
  _currentSellCounter = engine::LoadSaved(store, _keySavingCounter, int32_t{0}, engine::SaveAtLeast{0});

  RestorePassedMilestones();
  // The upgradable flag is not saved but derived again here: a zone saved with a count of 10
  // against a target of 10 becomes upgradable on loading. The result is ignored, so the analytics
  // event is not sent a second time.
  CheckMilestone();
  OnMilestoneStateChange.Raise();
  if (ShrinkedArea* garden = _firstShrinkedArea.Get()) garden->InitOnEnable();
}

void Zone::RestorePassedMilestones() {
  for (size_t j = 0; j < _milestones.size(); ++j) {
    // A saved index of 2 means milestones 0 and 1 are passed. Unlock items are switched either
    // way, hiding those still ahead, while upgrade items ahead are left alone. If a milestone has
    // both, only the unlock item is handled.
    const bool passed = static_cast<int32_t>(j) < _milestoneIndex;
    const Milestone& milestone = _milestones[j];
    if (ZoneUnlockItem* item = milestone.ToUnlock.Get()) {
      item->Enable(passed);
    } else if (ZoneUpgradeItem* upgrade = milestone.ToUpgrade.Get(); upgrade && passed) {
      upgrade->Restore();  // no effect: nothing is being revealed, the shop is as it was left
    }
  }
}

// --- counting ---

bool Zone::CheckMilestone() {
  const Milestone* milestone = CurrentMilestone();
  // Returning false when already upgradable makes true mark the change itself, which lets the
  // caller report it once.
  if (_isUpgradeAvailable || !milestone || _currentSellCounter < milestone->SellAmount) return false;
  _isUpgradeAvailable = true;
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    const ExperienceSystem* experience = ExperienceSystem::Instance();
    // A missing experience system counts as level 1, so the mission asked for is then the one for
    // level 2.
    const int32_t playerLevel = experience ? experience->CurrentLevel() : 1;
    missions->JumpToNextMissionOfType(Tidewell::MissionType::ReachLevel, playerLevel + 1);
  }
  return true;
}

void Zone::UpdateSelledCounter(AnimalType animalType) {
  const DataManager* data = DataManager::Instance();
  // Without the data manager the area's creature type is unknown, so nothing is counted.
  if (!data || animalType != data->GetAreaAnimalType(_areaType)) return;
  if (_isUpgradeAvailable) return;

  saturating::Increment(_currentSellCounter);
  const bool becameUpgradable = CheckMilestone();
  OnMilestoneStateChange.Raise();
  if (becameUpgradable) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
      // The index moves only in Upgrade, so this names the milestone just finished: the first one
      // reports 0 here, and its upgrade later reports 1.
      analytics->OnZoneMilestoneFinished(_areaType, _milestoneIndex);
    }
  }
}

// --- upgrading ---

void Zone::Upgrade() {
  if (!_isUpgradeAvailable) return;
  // Has to run before the index moves, while CurrentMilestone still gives the milestone whose XP
  // is gained.
  if (ExperienceSystem* experience = ExperienceSystem::Instance()) experience->OnMilestoneReached(*this);

  // All three values change before anyone is notified, so listeners see the next milestone with a
  // count of 0, and a repeated Upgrade does nothing.
  _isUpgradeAvailable = false;
  _currentSellCounter = 0;
  saturating::Increment(_milestoneIndex);

  OnUpgrade.Invoke();
  OnMilestoneStateChange.Raise();
  if (_onZoneUpgradeChannel) _onZoneUpgradeChannel->RaiseEvent(_areaType);
  // Allowed again when the level-up's unlock sequence ends.
  if (AdsManager* ads = AdsManager::Instance()) ads->DisableShowingAds();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    analytics->OnZoneUpgrade(_areaType, _milestoneIndex);
}

// --- saving ---

void Zone::Save() {
  // Skipping an untouched zone loses nothing, since absent keys load as 0.
  if (_milestoneIndex <= 0 && _currentSellCounter <= 0) return;
  engine::SaveStore* store = GetServices().saveStore;
  // A missing store counts as a failure. The count is written only if the index was, so one error
  // report covers either write.
  const bool ok = store && store->Save(_keyLevel, _milestoneIndex) == engine::SaveResult::Ok &&
                  store->Save(_keySavingCounter, _currentSellCounter) == engine::SaveResult::Ok;
  if (ok) return;
  if (GameManager* gameManager = GameManager::Instance()) {
    gameManager->OnSavingError("zone" + std::to_string(static_cast<int32_t>(_areaType)));
  }
}

// Only the stored keys go. The live index and count stay, so a later Save writes them again unless
// both are 0.
void Zone::DeleteSave() {
  engine::SaveStore* store = GetServices().saveStore;
  const bool ok = store && store->DeleteKey(_keyLevel) == engine::SaveResult::Ok &&
                  store->DeleteKey(_keySavingCounter) == engine::SaveResult::Ok;
  if (ok) return;
  if (GameManager* gameManager = GameManager::Instance()) {
    gameManager->OnSavingError("zone" + std::to_string(static_cast<int32_t>(_areaType)));
  }
}

// Reads the store rather than the live index, so it works before Init but does not reflect an
// upgrade until Save has run.
int32_t Zone::GetCurrentMilestoneIndex() const {
  return engine::LoadSaved(GetServices().saveStore, _keyLevel, int32_t{0}, engine::SaveAtLeast{0});
}

int32_t Zone::GetTotalXpGained() const {
  const int32_t index = GetCurrentMilestoneIndex();
  if (index <= 0) return 0;
  // A saved index beyond the list is cut to its length: with rewards 5, 10 and 20, index 2 gives
  // 15 XP and index 7 gives 35.
  const size_t passed = std::min(static_cast<size_t>(index), _milestones.size());
  int32_t total = 0;
  for (size_t j = 0; j < passed; ++j) total = saturating::Add(total, _milestones[j].XpReward);
  return total;
}
