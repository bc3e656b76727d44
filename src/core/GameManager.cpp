#include "core/GameManager.h"

#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "character/CharacterMovement.h"
#include "character/CharacterStates.h"
#include "core/LevelManager.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SaveStore.h"
#include "engine/core/Scene.h"
#include "progression/ExperienceSystem.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"
#include "services/DebugManager.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/ShrinkManager.h"
#include "shop/TrashBin.h"

namespace {
GameManager* s_instance = nullptr;
}  // namespace

GameManager* GameManager::Instance() { return s_instance; }

void GameManager::Describe(engine::Describer<GameManager>& d) {
  d.Field("money", &GameManager::money, engine::Requirement::Required)
      .Field("characterDrag", &GameManager::characterDrag)
      .Field("characterWeapon", &GameManager::characterWeapon)
      .Field("characterMovement", &GameManager::characterMovement)
      .Field("_characterStates", &GameManager::_characterStates)
      .Field("_characterStack", &GameManager::_characterStack)
      .Field("debugManager", &GameManager::debugManager)
      .Field("trashBin", &GameManager::trashBin)
      .Field("isDemoScene", &GameManager::isDemoScene)
      .Field("savingCooldown", &GameManager::savingCooldown)
      .Field("checkpointInterval", &GameManager::checkpointInterval)
      .Operation("Save", &GameManager::Save);
}

void GameManager::Awake() { s_instance = this; }

void GameManager::OnDestroy() {
  if (s_instance == this) s_instance = nullptr;
}

void GameManager::Start() {
  if (isDemoScene) {  // a demo scene only prepares the weapon; nothing is loaded
    if (::CharacterWeapon* weapon = characterWeapon.Get()) weapon->InitDemo();
    return;
  }
  RunStartUpSequence();
  _isInitialized = true;
}

// Order (each module relies on the ones before it): debug tools (when set), level manager (level,
// missions), weapon, stack (loads), movement (loads), money (loads), shrink machine, experience system
// (announces the player level once the level's objects exist), analytics manager.
void GameManager::RunStartUpSequence() {
  if (DebugManager* debug = debugManager.Get()) debug->Init();
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->Init();
  if (::CharacterWeapon* weapon = characterWeapon.Get()) weapon->Init();
  if (::CharacterStack* stack = _characterStack.Get()) stack->Init(true);
  if (::CharacterMovement* movement = characterMovement.Get()) movement->Load();
  if (Tidewell::TwGameCurrency* m = money.Get()) m->Load();
  if (ShrinkManager* shrinkManager = ShrinkManager::Instance()) shrinkManager->Init();
  if (ExperienceSystem* experience = ExperienceSystem::Instance()) experience->Init();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->Init();
}

// The missions keep the customers' spawn brain off during the tutorial.
bool GameManager::IsTutorialPhase() const {
  const CustomersManager* customers = CustomersManager::Instance();
  return customers && !customers->_isSpawnBrainEnabled;
}

bool GameManager::CanSave(bool waitForCooldown) const {
  if (!_isInitialized || IsTutorialPhase() || _isSaving) return false;
  if (!waitForCooldown) return true;
  // A save the store can read but not write was announced to the player once; the pauses and
  // checkpoints do not try again (each would report "Unable to save" every 30 s). The level end
  // still tries: its save decides which level the next scene plays.
  if (const engine::SaveStore* store = GetServices().saveStore; store && store->IsReadOnly()) return false;
  // Compared in whole ticks so that an elapsed time equal to the cooldown is allowed exactly.
  const int64_t elapsed = GetTime().NowTicks() - engine::Time::ToTicks(_lastSaveTime);
  return elapsed >= engine::Time::ToTicks(savingCooldown);
}

void GameManager::Save() { RunCentralSave(/*waitForCooldown=*/true); }

bool GameManager::SaveAtLevelEnd() { return RunCentralSave(/*waitForCooldown=*/false); }

// A purchase does not wait for the cooldown: the money it took is often written at once with what it
// bought (a pad's keys), and anything else bought inside the cooldown would otherwise be committed
// later than that money (a kill in between keeps neither the upgrade nor the coins paid for it).
bool GameManager::Checkpoint() {
  if (!_isInitialized) return false;
  if (const engine::SaveStore* store = GetServices().saveStore; store && store->IsReadOnly()) return false;
  if (RunCentralSave(/*waitForCooldown=*/false)) return true;
  _isCheckpointDue = true;
  return false;
}

bool GameManager::IsCheckpointDue() const {
  if (_isCheckpointDue) return true;
  const int64_t elapsed = GetTime().NowTicks() - engine::Time::ToTicks(_lastSaveTime);
  return checkpointInterval > 0.0f && elapsed >= engine::Time::ToTicks(checkpointInterval);
}

// The checkpoint: the same save, batch and refusals as on pause. Never while a level is ending: its
// batch has deleted the finished level's keys, which a later save must not write back.
void GameManager::FixedUpdate(float /*fixedDeltaTime*/) {
  if (!_isInitialized || isDemoScene || !IsCheckpointDue()) return;
  if (const LevelManager* levelManager = LevelManager::Instance(); levelManager && levelManager->IsLoadingLevel()) {
    return;
  }
  Save();
}

bool GameManager::RunCentralSave(bool waitForCooldown) {
  if (!CanSave(waitForCooldown)) return false;
  _isSaving = true;
  _isCheckpointDue = false;
  engine::SaveStore* store = GetServices().saveStore;
  if (!store) {
    OnSavingError("progress");
  } else {
    store->BeginBatch();
    SaveModules(*store);
    if (store->CommitBatch() != engine::SaveResult::Ok) OnSavingError("progress");
  }
  _lastSaveTime = GetTime().Now();
  _isSaving = false;
  return true;
}

// Order: version, experience (attempt 0), money (with the pads being paid for), level (index, portal, zones), missions, weapon, stack,
// movement, analytics, shrink machine (and its gardens), bike area (when present). Every module reports
// its own failures, so one failed key never stops the ones after it.
void GameManager::SaveModules(engine::SaveStore& store) {
  SaveVersion(store);
  if (ExperienceSystem* experience = ExperienceSystem::Instance()) experience->Save(0);
  if (Tidewell::TwGameCurrency* m = money.Get()) m->Save();
  // A pad being paid for: the money just saved has already been taken for it.
  for (PurchasableArea* pad : GetScene().FindComponents<PurchasableArea>(/*includeInactive=*/true)) {
    pad->SaveProgress();
  }
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->Save();
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) missions->Save();
  if (::CharacterWeapon* weapon = characterWeapon.Get()) weapon->Save();
  if (::CharacterStack* stack = _characterStack.Get()) stack->Save();
  if (::CharacterMovement* movement = characterMovement.Get()) movement->Save();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->Save();
  if (ShrinkManager* shrinkManager = ShrinkManager::Instance()) shrinkManager->Save();
}

void GameManager::SaveVersion(engine::SaveStore& store) {
  const engine::Application* application = GetServices().application;
  if (!application || store.Save("version", application->version) != engine::SaveResult::Ok) {
    OnSavingError("version");
  }
}

void GameManager::OnSavingError(const std::string& moduleName) {
  if (engine::AnalyticsSdk* analytics = GetServices().analytics) {
    analytics->ErrorEvent(engine::ErrorSeverity::Error, "Unable to save " + moduleName);
  }
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused && !isDemoScene) Save();
}

void GameManager::OnApplicationQuit() {
  if (!isDemoScene) Save();
}
