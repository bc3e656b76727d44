/*
 * Keeps the player's XP total and derives the level index from it. Init loads the total, lifts it
 * to the zones' XP if needed and walks the threshold table. During play AddXp changes the total at
 * once, while the index follows through two delayed calls, UpdateXp and then LevelUp. Only the XP
 * is written to the save, so the level is worked out afresh at each Init.
 */
#include "progression/ExperienceSystem.h"

#include <fmt/format.h>

#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/SaturatingMath.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SaveStore.h"
#include "progression/LevelDisplay.h"
#include "progression/LevelUpPopup.h"
#include "progression/Zone.h"

namespace {
// Claimed in Awake and released in OnDestroy; constinit keeps it free of static initialization
// order.
constinit engine::InstanceSlot<ExperienceSystem> s_instance;

// The cumulative XP thresholds, or null when the catalogue or its table is missing.
const std::vector<int32_t>* XpTable() {
  const DataManager* data = DataManager::Instance();
  const ExperienceLevelsData* xp = data ? data->XpSystem() : nullptr;
  return xp ? &xp->LevelMaxXP : nullptr;
}
}  // namespace

ExperienceSystem* ExperienceSystem::Instance() {
  return s_instance.Get();
}

void ExperienceSystem::Describe(engine::Describer<ExperienceSystem>& d) {
  d.Field("_levelDisplay", &ExperienceSystem::_levelDisplay)
      .Field("_delayAddXp", &ExperienceSystem::_delayAddXp)
      .Field("_delayLevelUp", &ExperienceSystem::_delayLevelUp)
      .Field("_keyXpSaving", &ExperienceSystem::_keyXpSaving)
      .Field("_onLevelChangedChannel", &ExperienceSystem::_onLevelChangedChannel)
      .Field("_onLevelInitializedChannel", &ExperienceSystem::_onLevelInitializedChannel)
      .Operation("AddXp", &ExperienceSystem::AddXp);
}

void ExperienceSystem::Awake() {
  s_instance.Claim(this);
}

void ExperienceSystem::OnDestroy() {
  s_instance.Release(this);
}

int32_t ExperienceSystem::CurrentLevelMaxXp() const {
  const std::vector<int32_t>* table = XpTable();
  // Init can leave the index one past the end: with thresholds 100 and 250, 300 XP gives index 2,
  // and the result is 1.
  if (!table || _currentLevelIndex < 0 || static_cast<size_t>(_currentLevelIndex) >= table->size()) return 1;
  return (*table)[static_cast<size_t>(_currentLevelIndex)];
}

bool ExperienceSystem::IsAtTopLevel() const {
  const std::vector<int32_t>* table = XpTable();
  // The signed length matters: a missing or empty table gives 0 - 1 = -1, so index 0 already
  // counts as the top and no level-up happens.
  const auto length = static_cast<int32_t>(table ? table->size() : 0);
  return _currentLevelIndex >= length - 1;
}

// --- start ---

void ExperienceSystem::Init() {
  _currentXp = engine::LoadSaved(GetServices().saveStore, _keyXpSaving, int32_t{0}, engine::SaveAtLeast{0});
  // Has to run before the table walk, so that the level comes from the corrected XP.
  ValidateXpWithZones();

  // The first threshold the XP is below; past the whole table, the table's length.
  const std::vector<int32_t>* table = XpTable();
  _currentLevelIndex = 0;
  if (table) {
    // Reaching a threshold exactly passes it: with 100 and 250, 99 XP stays at index 0 and 100 XP
    // gives index 1, level 2.
    while (static_cast<size_t>(_currentLevelIndex) < table->size() &&
           _currentXp >= (*table)[static_cast<size_t>(_currentLevelIndex)]) {
      ++_currentLevelIndex;
    }
  }
  ShowLevel();

  if (_onLevelInitializedChannel) _onLevelInitializedChannel->RaiseEvent(CurrentLevel());
}

// Only a game that has been saved before has zones' progress to compare with. A player XP above the
// zones' XP stays as loaded.
void ExperienceSystem::ValidateXpWithZones() {
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || !store->SaveFileExists()) return;
  const int32_t zonesXp = GetZonesXp();
  if (_currentXp >= zonesXp) return;
  ReportError(fmt::format("Player xp {} not matching zones xp {}", _currentXp, zonesXp));
  // Raises only the value in memory; the stored one changes at the next Save.
  _currentXp = zonesXp;
}

int32_t ExperienceSystem::GetZonesXp() const {
  const Level* level = LevelManager::LevelInPlay();
  if (!level) return 0;
  int32_t total = 0;
  for (const engine::Ref<Zone>& ref : level->Zones()) {
    // Saturating, so a huge sum stops at the int32_t limit instead of wrapping to a negative XP.
    if (const Zone* zone = ref.Get()) total = saturating::Add(total, zone->GetTotalXpGained());
  }
  return total;
}

void ExperienceSystem::ShowLevel() {
  if (LevelDisplay* display = _levelDisplay.Get()) display->Init(CurrentLevel());
}

void ExperienceSystem::ReportError(const std::string& message) const {
  if (engine::AnalyticsSdk* analytics = GetServices().analytics) {
    analytics->ErrorEvent(engine::ErrorSeverity::Error, message);
  }
}

// --- gaining XP ---

void ExperienceSystem::AddXp(int32_t points) {
  _currentXp = saturating::Add(_currentXp, points);
  Invoke(&ExperienceSystem::UpdateXp, _delayAddXp);
}

void ExperienceSystem::UpdateXp() {
  // Tests one threshold per check: going from 0 to 300 XP with thresholds 100 and 250 schedules
  // one level-up, and the second waits for a later AddXp.
  if (_currentXp >= CurrentLevelMaxXp()) Invoke(&ExperienceSystem::LevelUp, _delayLevelUp);
}

// The threshold is checked again here: two checks that ran before the first of their level-ups must
// not raise the level twice for one passed threshold.
void ExperienceSystem::LevelUp() {
  // For example, two checks at 120 XP with thresholds 100 and 250 schedule two calls: the first
  // moves to index 1, the second finds 120 below 250 and returns.
  if (IsAtTopLevel() || _currentXp < CurrentLevelMaxXp()) return;
  // Must come first, since the badge, the popup and the channel below all read CurrentLevel().
  ++_currentLevelIndex;
  ShowLevel();
  if (LevelUpPopup* popup = LevelUpPopup::Instance()) popup->ShowPopup(CurrentLevel());
  if (_onLevelChangedChannel) _onLevelChangedChannel->RaiseEvent(CurrentLevel());
}

void ExperienceSystem::OnMilestoneReached(Zone& zone) {
  _lastZoneLevelUp.Reset(&zone);
  const Milestone* milestone = zone.CurrentMilestone();
  // A zone without a current milestone still gets an entry, holding a default Milestone.
  _lastMilestone = milestone ? *milestone : Milestone{};
  _milestonesToReveal.emplace_back(engine::Ref<Zone>(&zone), _lastMilestone);
  AddXp(_lastMilestone.XpReward);
}

// --- saving ---

void ExperienceSystem::Save(int32_t attemptCount) {
  // Ends the recursion: attempts 0, 1 and 2 write, and the call with 3 returns. A missing store
  // counts as a failed attempt.
  if (attemptCount > 2) return;
  engine::SaveStore* store = GetServices().saveStore;
  if (store && store->Save(_keyXpSaving, _currentXp) == engine::SaveResult::Ok) {
    if (attemptCount > 0) {
      if (engine::AnalyticsSdk* analytics = GetServices().analytics) {
        analytics->ErrorEvent(engine::ErrorSeverity::Warning,
                              fmt::format("Saved xp on {} attempt", attemptCount));
      }
    }
    return;
  }
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("xp");
  Save(attemptCount + 1);
}

// Leaves _currentXp alone, so a later Save replaces the value written here; it tries once, without
// retries.
void ExperienceSystem::DebugSave(int32_t xp) {
  engine::SaveStore* store = GetServices().saveStore;
  if (store && store->Save(_keyXpSaving, xp) == engine::SaveResult::Ok) return;
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("xp");
}
