/*
 * Runs one level per scene load. Init turns the saved counter into a position in the level list,
 * and LoadLevelData builds that level, starts its missions and then brings the gate in line with
 * them. Each completed mission evaluates the gate again. StartLoadNextLevel advances the counter,
 * saves and reloads the scene, so progress passes from one load to the next through the save
 * store, not through this object. The area queries and gate calls work on _levelData and
 * _currentLevel and tolerate either being null.
 */
#include "core/LevelManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Instantiate.h"
#include "engine/services/SaveStore.h"
#include "progression/Gate.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"
#include "progression/Zone.h"
#include "services/AnalyticsManager.h"

namespace {
// Set by Awake and reset by OnDestroy; if a second manager awakes, it replaces the first.
LevelManager* s_instance = nullptr;

// Wild areas a level can have: Area1 to Area4.
constexpr size_t kMaxAreas = 4;
}  // namespace

LevelManager* LevelManager::Instance() { return s_instance; }

void LevelManager::Describe(engine::Describer<LevelManager>& d) {
  d.Field("level", &LevelManager::level)
      .Field("keyLevel", &LevelManager::keyLevel)
      .Field("keyLevelCompleted", &LevelManager::keyLevelCompleted)
      .Field("animTransition", &LevelManager::animTransition)
      .Field("fadeOutTransitionState", &LevelManager::fadeOutTransitionState)
      .Field("delayLoadNextLevel", &LevelManager::delayLoadNextLevel)
      .Operation("StartLoadNextLevel", &LevelManager::StartLoadNextLevel);
}

void LevelManager::Awake() { s_instance = this; }

void LevelManager::OnDestroy() {
  // The comparison matters when a newer manager has already registered itself: destroying the
  // older one must not clear the newer one's entry.
  if (s_instance == this) s_instance = nullptr;
}

void LevelManager::ReportError(const std::string& message) const {
  std::fputs(("LevelManager on '" + Object().Name() + "': " + message + "\n").c_str(), stderr);
}

// --- choosing and building the level ---

void LevelManager::Init() {
  engine::SaveStore* store = GetServices().saveStore;
  levelIndex = store ? store->LoadOr(keyLevel, int32_t{0}) : 0;
  // The counter itself is corrected, not just the value used for the lookup, so IsTutorialLevel
  // and the next Save also see 0.
  if (levelIndex < 0) {
    ReportError(fmt::format("the saved level index under '{}' is {}; playing from level 0", keyLevel, levelIndex));
    levelIndex = 0;
  }

  const DataManager* data = DataManager::Instance();
  // The named empty list lets a missing data manager end in the same error path as a list without
  // levels.
  const std::vector<::LevelData*> none;
  const std::vector<::LevelData*>& levels = data ? data->Levels() : none;
  if (levels.empty()) {
    ReportError("the game data holds no level (GameSettings.Levels is empty); nothing is built");
    return;
  }
  const int32_t toLoad = GetLevelToLoad(levelIndex);
  const ::LevelData* levelData = levels[static_cast<size_t>(toLoad)];
  if (!levelData) {
    ReportError(fmt::format("GameSettings.Levels/{} is empty; nothing is built", toLoad));
    return;
  }
  LoadLevelData(*levelData);
}

int32_t LevelManager::GetLevelToLoad(int32_t counter) const {
  const DataManager* data = DataManager::Instance();
  const auto count = static_cast<int32_t>(data ? data->Levels().size() : 0);
  // A count of zero would make the modulo below divide by zero, and a negative counter would give
  // a negative remainder, which callers could not use as an index.
  if (count <= 0 || counter < 0) return 0;
  // With 3 levels, counter 2 gives 2, counter 3 gives 0 and counter 7 gives 1, so the counter can
  // keep growing while the list repeats.
  return counter < count ? counter : counter % count;
}

void LevelManager::LoadLevelData(const ::LevelData& levelData) {
  // Both records are made before the level is spawned, so code that runs during the spawn can
  // already ask for the current level data.
  _levelData = &levelData;
  if (DataManager* data = DataManager::Instance()) data->SetCurrentLevel(&levelData);

  // A level placed in the scene takes precedence over the template but is still set up with this
  // levelData, so the same placed level can be played with different data after each reload.
  _currentLevel = level ? level.Get() : SpawnLevel(levelData);

  engine::SaveStore* store = GetServices().saveStore;
  // The flag works once: LoadNextLevel stores it, and this load deletes it, so the following load
  // counts as a saved game again. It is settled before the level's Init so that code reached from
  // there gets the right answer from IsLoadedSavedGame.
  if (store && store->HasKey(keyLevelCompleted)) {
    isFirstTimeLoadingLevel = true;
    store->DeleteKey(keyLevelCompleted);
  }

  if (::Level* current = _currentLevel.Get()) current->Init(levelData);

  Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  if (missions) missions->Init(levelData.MissionsData);

  // Must follow the missions' Init, because the decision reads the current mission index and
  // whether that mission has ended.
  HandleLevelGate(false);

  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->OnGameplayStarted();
    if (missions && missions->IsFirstMissions()) analytics->OnLevelStarted();
  }
}

::Level* LevelManager::SpawnLevel(const ::LevelData& levelData) {
  const std::string name = levelData.AssetPath().empty() ? std::string("LevelData") : levelData.AssetPath();
  if (!levelData.LevelTemplate) {
    ReportError(name + ": the scene has no level and LevelTemplate is not set");
    return nullptr;
  }
  engine::SceneObject* root = engine::Instantiate(GetScene(), *levelData.LevelTemplate);
  ::Level* spawned = root ? root->GetComponent<::Level>() : nullptr;
  // Covers both a failed instantiation and a root without a Level. On null the caller carries on
  // with the missions and analytics, but without areas, portal or gate.
  if (!spawned) {
    ReportError(name + ": LevelTemplate '" + levelData.LevelTemplate->Path() + "' has no Level on its root");
  }
  return spawned;
}

// --- queries ---

bool LevelManager::IsLevelContainsArea(AreaType area) const {
  // Answers from the level data, not from the built Level, so it works even when no Level could be
  // built.
  const auto value = static_cast<int32_t>(area);
  return _levelData && value >= 0 && static_cast<size_t>(value) < _levelData->AreasData.size();
}

bool LevelManager::IsLevelContainsAnimalType(AnimalType animalType) const {
  if (!_levelData) return false;
  // The minimum keeps the loop within shorter lists as well: 2 entries give two rounds, 6 entries
  // give four.
  const size_t count = std::min(_levelData->AreasData.size(), kMaxAreas);
  for (size_t i = 0; i < count; ++i) {
    if (_levelData->AreasData[i].AnimalType == animalType) return true;
  }
  return false;
}

// --- the gate ---

void LevelManager::OnMissionCompleted() { HandleLevelGate(true); }

// Can be called repeatedly: it picks between disabling, opening and closing from the present
// state. Only a gate that is still locked reaches the last two.
void LevelManager::HandleLevelGate(bool enableCamera) {
  if (!HasGate()) return;
  const LevelMissionsData* missionsData = _levelData ? _levelData->MissionsData : nullptr;
  // A level without mission data uses no gate, like one whose data says so.
  if (!missionsData || !missionsData->HasGate) {
    DisableGate();
    return;
  }
  if (!IsGateLocked()) return;  // an open gate stays open
  if (IsGateDueToOpen()) {
    OpenGate(enableCamera);
  } else {
    CloseGate();
  }
}

// Due once the mission index is past UnlockGateWhenEndingMission, or on it with that mission ended.
bool LevelManager::IsGateDueToOpen() const {
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  const LevelMissionsData* missionsData = _levelData ? _levelData->MissionsData : nullptr;
  // Without a missions manager there is no progress to compare, so a locked gate stays closed.
  if (!missions || !missionsData) return false;
  const int32_t index = missions->CurrentMissionIndex();
  const int32_t unlockAt = missionsData->UnlockGateWhenEndingMission;
  // With unlockAt at 2, index 1 is too early, index 2 counts only once that mission has ended, and
  // index 3 counts at once.
  return index > unlockAt || (index == unlockAt && missions->IsMissionEnded());
}

bool LevelManager::HasGate() const {
  return CurrentLevel() && CurrentLevel()->Gate();
}

bool LevelManager::IsGateLocked() const {
  const ::Gate* gate = CurrentLevel() ? CurrentLevel()->Gate() : nullptr;
  return gate && gate->IsLocked();
}

void LevelManager::DisableGate() {
  if (::Gate* gate = CurrentLevel() ? CurrentLevel()->Gate() : nullptr) gate->Disable();
}

void LevelManager::OpenGate(bool enableCamera) {
  if (::Gate* gate = CurrentLevel() ? CurrentLevel()->Gate() : nullptr) gate->Open(enableCamera);
}

void LevelManager::CloseGate() {
  if (::Gate* gate = CurrentLevel() ? CurrentLevel()->Gate() : nullptr) gate->Close();
}

// --- finishing the level ---

void LevelManager::StartLoadNextLevel() {
  if (isLoadingLevel) return;
  // Set before the routine starts and cleared after the reload call, so a second call during the
  // delay cannot advance the counter twice.
  isLoadingLevel = true;
  PlayFadeOutTransition();
  StartRoutine(LoadNextLevel());
}

void LevelManager::PlayFadeOutTransition() {
  if (engine::Animator* transition = animTransition.Get()) transition->Play(fadeOutTransitionState);
}

engine::Routine LevelManager::LoadNextLevel() {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnLevelCompleted();
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) missions->Clear();
  ClearPortal();
  // The missions and the portal are cleared before the save below; otherwise the finished level's
  // progress could be stored and picked up by the next level. Analytics is told earlier still,
  // while the counter is that of the finished level.
  ++levelIndex;
  // The next scene reads the counter from the save, so this save must not wait for the cooldown.
  if (GameManager* gameManager = GameManager::Instance()) gameManager->SaveAtLevelEnd();
  if (engine::SaveStore* store = GetServices().saveStore) store->Save(keyLevelCompleted, true);

  // What the next load needs has been handed to the store before this wait, so the delay holds
  // back only the reload and leaves the fade-out time to play.
  co_await engine::WaitSeconds{delayLoadNextLevel};

  GetScene().ReloadActiveScene();
  isLoadingLevel = false;
}

// --- saving ---

void LevelManager::Save() {
  engine::SaveStore* store = GetServices().saveStore;
  // A missing store is treated like a failed write. Either way the portal and the zones are still
  // asked to save.
  if (!store || store->Save(keyLevel, levelIndex) != engine::SaveResult::Ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("level");
  }
  SavePortal();
  SaveZones();
}

void LevelManager::SavePortal() {
  if (PortalPartDropPoint* portal = CurrentLevel() ? CurrentLevel()->Portal() : nullptr) portal->Save();
}

// The placed parts belong to the level just finished: the next level (often the same scene's portal
// under the same key) starts with an empty portal.
void LevelManager::ClearPortal() {
  if (PortalPartDropPoint* portal = CurrentLevel() ? CurrentLevel()->Portal() : nullptr) {
    portal->ClearCollectedParts();
  }
}

void LevelManager::SaveZones() {
  const ::Level* current = CurrentLevel();
  if (!current) return;
  for (const engine::Ref<Zone>& ref : current->Zones()) {
    if (Zone* zone = ref.Get()) zone->Save();
  }
}

// Leaves levelIndex untouched, so a later Save in the same scene load writes the running counter
// over this value.
void LevelManager::DebugSave(int32_t counter) {
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->Save(keyLevel, counter) != engine::SaveResult::Ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("level");
  }
}
