#include "core/GameManager.h"

#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "character/CharacterMovement.h"
#include "character/CharacterStates.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SaveStore.h"
#include "services/DebugManager.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/TrashBin.h"

namespace {
constinit engine::InstanceSlot<GameManager> s_instance;
}  // namespace

GameManager* GameManager::Instance() {
  return s_instance.Get();
}

void GameManager::Describe(engine::Describer<GameManager>& d) {
  d.Field("money", &GameManager::money, engine::Requirement::Required)
      .Field("characterDrag", &GameManager::characterDrag, engine::Requirement::Required)
      .Field("characterWeapon", &GameManager::characterWeapon, engine::Requirement::Required)
      .Field("characterMovement", &GameManager::characterMovement, engine::Requirement::Required)
      .Field("_characterStates", &GameManager::_characterStates, engine::Requirement::Required)
      .Field("_characterStack", &GameManager::_characterStack, engine::Requirement::Required)
      .Field("debugManager", &GameManager::debugManager)
      .Field("trashBin", &GameManager::trashBin, engine::Requirement::Required)
      .Field("isDemoScene", &GameManager::isDemoScene)
      .Field("savingCooldown", &GameManager::savingCooldown)
      .Field("checkpointInterval", &GameManager::checkpointInterval)
      .Operation("Save", &GameManager::Save);
}

void GameManager::Awake() {
  s_instance.Claim(this);
}

void GameManager::OnDestroy() {
  s_instance.Release(this);
}

void GameManager::Start() {
  if (isDemoScene) {  // a demo scene only prepares the weapon; nothing is loaded
    if (::CharacterWeapon* weapon = characterWeapon.Get()) weapon->InitDemo();
    return;
  }
  RunStartUpSequence();
  _isInitialized = true;
}

// The slots in their order (core/GameModules.h); in each, the keeper's modules held by the references
// above, then the scene's own modules. The scene is searched again for every slot: the level slot builds
// the level, and with it more modules.
void GameManager::RunStartUpSequence() {
  for (int32_t i = 0; i < static_cast<int32_t>(StartSlot::Count); ++i) {
    const auto slot = static_cast<StartSlot>(i);
    StartReferencedModule(slot);
    for (GameModule* module : SceneModules()) {
      if (module->ModuleStartSlot() == slot) module->StartModule();
    }
  }
}

void GameManager::StartReferencedModule(StartSlot slot) {
  switch (slot) {
    case StartSlot::DebugTools:
      if (DebugManager* debug = debugManager.Get()) debug->Init();
      break;
    case StartSlot::Weapon:
      if (::CharacterWeapon* weapon = characterWeapon.Get()) weapon->Init();
      break;
    case StartSlot::Stack:
      if (::CharacterStack* stack = _characterStack.Get()) stack->Init(true);
      break;
    case StartSlot::Movement:
      if (::CharacterMovement* movement = characterMovement.Get()) movement->Load();
      break;
    case StartSlot::Money:
      if (Tidewell::TwGameCurrency* m = money.Get()) m->Load();
      break;
    default:
      break;
  }
}

std::vector<GameModule*> GameManager::SceneModules() const {
  return GetScene().FindComponents<GameModule>(/*includeInactive=*/true);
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

void GameManager::Save() {
  RunCentralSave(/*waitForCooldown=*/true);
}

bool GameManager::SaveAtLevelEnd() {
  return RunCentralSave(/*waitForCooldown=*/false);
}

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
  if (const LevelManager* levelManager = LevelManager::Instance();
      levelManager && levelManager->IsLoadingLevel()) {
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

// The slots in their order (core/GameModules.h), each with the keeper's module held by a reference, then
// the scene's own modules.
void GameManager::SaveModules(engine::SaveStore& store) {
  const std::vector<GameModule*> modules = SceneModules();
  for (int32_t i = 0; i < static_cast<int32_t>(SaveSlot::Count); ++i) {
    const auto slot = static_cast<SaveSlot>(i);
    SaveReferencedModule(slot, store);
    for (GameModule* module : modules) {
      if (module->ModuleSaveSlot() == slot) module->SaveModule();
    }
  }
}

void GameManager::SaveReferencedModule(SaveSlot slot, engine::SaveStore& store) {
  switch (slot) {
    case SaveSlot::Version:
      SaveVersion(store);
      break;
    case SaveSlot::Money:
      if (Tidewell::TwGameCurrency* m = money.Get()) m->Save();
      break;
    case SaveSlot::Weapon:
      if (::CharacterWeapon* weapon = characterWeapon.Get()) weapon->Save();
      break;
    case SaveSlot::Stack:
      if (::CharacterStack* stack = _characterStack.Get()) stack->Save();
      break;
    case SaveSlot::Movement:
      if (::CharacterMovement* movement = characterMovement.Get()) movement->Save();
      break;
    default:
      break;
  }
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

// Quitting is the last chance to save: the cooldown, which only spaces out saves during play, does
// not hold it back (a purchase's save a second before would otherwise leave the last coins unsaved).
// A store that can read but not write was announced once and is not tried again.
void GameManager::OnApplicationQuit() {
  if (isDemoScene) return;
  if (const engine::SaveStore* store = GetServices().saveStore; store && store->IsReadOnly()) return;
  RunCentralSave(/*waitForCooldown=*/false);
}
