#include "core/LevelManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/SaturatingMath.h"
#include "core/TwGameCurrency.h"
#include "engine/anim/Animator.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/services/SaveStore.h"
#include "progression/Gate.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "progression/UnlockableArea.h"
#include "progression/Zone.h"
#include "services/AnalyticsManager.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

namespace {
constinit engine::InstanceSlot<LevelManager> s_instance;

// Wild areas a level can have: Area1 to Area4.
constexpr size_t kMaxAreas = 4;
}  // namespace

LevelManager* LevelManager::Instance() {
  return s_instance.Get();
}

::Level* LevelManager::LevelInPlay() {
  const LevelManager* levelManager = Instance();
  return levelManager ? levelManager->CurrentLevel() : nullptr;
}

void LevelManager::Describe(engine::Describer<LevelManager>& d) {
  d.Field("level", &LevelManager::level)
      .Field("keyLevel", &LevelManager::keyLevel)
      .Field("keyLevelCompleted", &LevelManager::keyLevelCompleted)
      .Field("keyLeftoversCredit", &LevelManager::keyLeftoversCredit)
      .Field("animTransition", &LevelManager::animTransition)
      .Field("fadeOutTransitionState", &LevelManager::fadeOutTransitionState)
      .Field("delayLoadNextLevel", &LevelManager::delayLoadNextLevel)
      .Operation("StartLoadNextLevel", &LevelManager::StartLoadNextLevel);
}

void LevelManager::Awake() {
  s_instance.Claim(this);
}

void LevelManager::OnDestroy() {
  s_instance.Release(this);
}

void LevelManager::ReportError(const std::string& message) const {
  std::fputs(("LevelManager on '" + Object().Name() + "': " + message + "\n").c_str(), stderr);
}

// --- choosing and building the level ---

void LevelManager::Init() {
  // The counter grows without bound (any level past the last loops round); only a negative one is wrong.
  levelIndex = engine::LoadSaved(GetServices().saveStore, keyLevel, int32_t{0}, engine::SaveAtLeast{0});

  const DataManager* data = DataManager::Instance();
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
  _levelData = &levelData;
  if (DataManager* data = DataManager::Instance()) data->SetCurrentLevel(&levelData);

  _currentLevel = level ? level.Get() : SpawnLevel(levelData);
  GatherPadSaveKeys();
  ReadLevelFinishedFlag();

  if (::Level* current = _currentLevel.Get()) current->Init(levelData);

  Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  if (missions) missions->Init(levelData.MissionsData);

  HandleLevelGate(false);

  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->OnGameplayStarted();
    // A level entered right after the previous one has not started a mission yet (index -1: its
    // instructions come first); that start counts as well as the first two missions.
    if (missions && missions->CurrentMissionIndex() <= 1) analytics->OnLevelStarted();
  }
}

// The flag and the credit go in one batch: a crash in between can neither show the credit twice nor
// keep the flag for a later launch.
void LevelManager::ReadLevelFinishedFlag() {
  _leftoversCredit = 0;
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || !store->HasKey(keyLevelCompleted)) return;
  isFirstTimeLoadingLevel = true;
  _leftoversCredit = store->LoadChecked(keyLeftoversCredit, int32_t{0}, engine::SaveAtLeast{0});
  store->BeginBatch();
  store->DeleteKey(keyLeftoversCredit);
  store->DeleteKey(keyLevelCompleted);
  if (store->CommitBatch() != engine::SaveResult::Ok) {
    ReportError(fmt::format("the level-finished flag '{}' could not be deleted: {}", keyLevelCompleted,
                            store->LastError()));
  }
}

void LevelManager::GatherPadSaveKeys() {
  _padSaveKeys.clear();
  const ::Level* current = _currentLevel.Get();
  if (!current) return;
  std::vector<PurchasableArea*> pads;
  current->Object().GetComponentsInChildren(pads, /*includeInactive=*/true);
  for (const PurchasableArea* pad : pads) {
    for (std::string& key : pad->SaveKeys()) _padSaveKeys.push_back(std::move(key));
  }
  std::vector<UnlockableArea*> unlockables;
  current->Object().GetComponentsInChildren(unlockables, /*includeInactive=*/true);
  for (const UnlockableArea* area : unlockables) {
    for (std::string& key : area->SaveKeys()) _padSaveKeys.push_back(std::move(key));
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

void LevelManager::OnMissionCompleted() {
  HandleLevelGate(true);
}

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
  WriteLevelEnd();

  co_await engine::WaitSeconds{delayLoadNextLevel};

  GetScene().ReloadActiveScene();
  isLoadingLevel = false;
}

// One batch: what was settled, the counter and the deleted keys commit together or not at all, so a
// crash half-way can neither keep the creatures and the credit both nor lose them both.
void LevelManager::WriteLevelEnd() {
  engine::SaveStore* store = GetServices().saveStore;
  if (store) store->BeginBatch();

  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) missions->Clear();
  // The placed parts belong to the level just finished; the central save writes the empty list.
  if (PortalPartDropPoint* portal = CurrentLevel() ? CurrentLevel()->Portal() : nullptr) {
    portal->ClearCollectedParts();
  }
  const int32_t credit = SettleLeftovers();
  saturating::Increment(levelIndex);  // a counter saved at the top of the range stays there
  // The next scene reads the counter from the save, so this save does not wait for the cooldown.
  GameManager* gameManager = GameManager::Instance();
  const bool saved = gameManager && gameManager->SaveAtLevelEnd();
  if (!store) return;
  if (!saved) {
    store->CancelBatch();
    ReportError(
        "the central save was refused at the level end; nothing of it is saved and the level is "
        "played again from the last save");
    if (gameManager) gameManager->OnSavingError("level");
    return;
  }

  // After the central save, which wrote the finished level's state once more.
  DeleteLevelSaves();
  if (credit > 0 && store->Save(keyLeftoversCredit, credit) != engine::SaveResult::Ok) {
    gameManager->OnSavingError("level");
  }
  if (store->Save(keyLevelCompleted, true) != engine::SaveResult::Ok) gameManager->OnSavingError("level");
  if (store->CommitBatch() != engine::SaveResult::Ok) gameManager->OnSavingError("progress");
}

// Shrunk creatures that no garden of the next level would take are sold to the house: the machine's
// garden, queue and slot, every carrier's stack and the gardens of this level, each at its catalogue
// price. Returns the credit, added to the money at once (saved with it by the central save).
int32_t LevelManager::SettleLeftovers() {
  std::vector<AnimalType> leftovers;
  const auto take = [&leftovers](std::vector<AnimalType> more) {
    leftovers.insert(leftovers.end(), more.begin(), more.end());
  };
  if (ShrinkManager* machine = ShrinkManager::Instance()) take(machine->TakeLeftovers());
  for (CharacterStack* stack : GetScene().FindComponents<CharacterStack>(/*includeInactive=*/true)) {
    take(stack->TakeLeftovers());
  }
  if (const ::Level* current = CurrentLevel()) {
    for (const engine::Ref<ShrinkedArea>& ref : current->ShrinkedAreas()) {
      const ShrinkedArea* garden = ref.Get();
      if (!garden || !garden->IsInitialized()) continue;
      leftovers.insert(leftovers.end(), static_cast<size_t>(std::max(garden->CurrentAmount(), 0)),
                       garden->AnimalType());
    }
  }

  const DataManager* data = DataManager::Instance();
  int64_t total = 0;
  for (AnimalType type : leftovers) total += data ? std::max(data->GetAnimalPrice(type), 0) : 0;
  const auto credit = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));

  GameManager* gameManager = GameManager::Instance();
  if (Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr; money && credit > 0) {
    money->AddToCurrency(credit, /*isInstant=*/true);
  }
  return credit;
}

// The key formats hold no level: left in the save, the next level's pads, zones and gardens would read
// them as their own. (The portal's parts were cleared before the central save, which wrote them empty.)
void LevelManager::DeleteLevelSaves() {
  if (engine::SaveStore* store = GetServices().saveStore) {
    for (const std::string& key : _padSaveKeys) {
      if (store->DeleteKey(key) != engine::SaveResult::Ok) {
        if (GameManager* gameManager = GameManager::Instance())
          gameManager->OnSavingError("purchasable area");
      }
    }
  }
  if (const ::Level* current = CurrentLevel()) {
    for (const engine::Ref<Zone>& ref : current->Zones()) {
      if (Zone* zone = ref.Get()) zone->DeleteSave();
    }
    for (const engine::Ref<ShrinkedArea>& ref : current->ShrinkedAreas()) {
      if (ShrinkedArea* garden = ref.Get()) garden->DeleteSave();
    }
    for (const engine::Ref<ShrinkedRareArea>& ref : current->ShrinkedRareAreas()) {
      if (ShrinkedRareArea* rareGarden = ref.Get()) rareGarden->DeleteSave();
    }
  }
  if (ShrinkManager* machine = ShrinkManager::Instance()) machine->DeleteSave();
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
