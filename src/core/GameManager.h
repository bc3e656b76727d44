#pragma once

#include <string>
#include <vector>

#include "core/GameModules.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class SaveStore;
}
class CharacterDrag;
class CharacterMovement;
class CharacterStack;
class CharacterStates;
class CharacterWeapon;
class DebugManager;
class TrashBin;

// Entry point of a gameplay scene: starts the managers in a fixed order when the scene starts and owns
// the central save (on application pause and quit, and when a level is finished). One per scene; reach
// it through Instance() from Start onwards.
class GameManager : public engine::Component {
 public:
  // The scene's game manager, or null when there is none.
  static GameManager* Instance();

  static void Describe(engine::Describer<GameManager>& d);

  // --- settings ---
  engine::Ref<Tidewell::TwGameCurrency> money;         // the player's money
  engine::Ref<::CharacterDrag> characterDrag;          // the keeper's drag component
  engine::Ref<::CharacterWeapon> characterWeapon;      // the keeper's rope weapon
  engine::Ref<::CharacterMovement> characterMovement;  // the keeper's movement
  engine::Ref<::CharacterStates> _characterStates;     // the keeper's state machine
  engine::Ref<::CharacterStack> _characterStack;       // the keeper's stack of shrunk creatures
  engine::Ref<DebugManager> debugManager;              // optional developer tools
  engine::Ref<::TrashBin> trashBin;                    // the scene's disposal point for spent objects
  bool isDemoScene = false;
  float savingCooldown = 5.0f;  // least seconds of game time between two central saves
  // Outside the tutorial phase the central save also runs once this many seconds of game time have
  // passed since the last one, so a crash loses at most that much play.
  float checkpointInterval = 30.0f;

  Tidewell::TwGameCurrency* Money() const { return money.Get(); }
  ::TrashBin* TrashBin() const { return trashBin.Get(); }
  ::CharacterDrag* CharacterDrag() const { return characterDrag.Get(); }
  ::CharacterWeapon* CharacterWeapon() const { return characterWeapon.Get(); }
  ::CharacterMovement* CharacterMovement() const { return characterMovement.Get(); }
  ::CharacterStates* CharacterStates() const { return _characterStates.Get(); }
  ::CharacterStack* CharacterStack() const { return _characterStack.Get(); }
  bool IsDemoScene() const { return isDemoScene; }
  // True while customers are still switched off by the early missions; nothing is saved meanwhile.
  // False when the scene has no customers manager.
  bool IsTutorialPhase() const;
  // True once the start-up sequence has run (never in a demo scene).
  bool IsInitialized() const { return _isInitialized; }

  // The central save: one batch of every module's keys, in a fixed order. Does nothing before the
  // game is initialised, in the tutorial phase, from within a save, and within savingCooldown seconds
  // of game time of the last save (counted from game time 0; exactly the cooldown is allowed).
  // Each module reports its own failed writes; a failed commit is reported as "progress".
  void Save();
  // The save at the end of a level: the same as Save, except that it does not wait for the cooldown,
  // because the next scene reads the incremented level index back from the save. The level manager
  // runs it inside its own level-end batch (nested batches commit with the outermost one). False when
  // the save was refused (not initialised, tutorial phase, already saving): nothing was written.
  bool SaveAtLevelEnd();
  // A purchase (a pad, an upgrade, a yield) has just been paid for: the central save runs now, whatever
  // the cooldown; when it is refused (tutorial phase, already saving) it runs at the first fixed step it
  // may. Nothing is tried on a save that cannot be written. True when the save ran now.
  bool Checkpoint();

  // Reports that one module could not be saved: the analytics error event "Unable to save <moduleName>".
  // Never retries and never stops play.
  void OnSavingError(const std::string& moduleName);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void RunStartUpSequence();
  void StartReferencedModule(StartSlot slot);
  void SaveReferencedModule(SaveSlot slot, engine::SaveStore& store);
  std::vector<GameModule*> SceneModules() const;
  bool RunCentralSave(bool waitForCooldown);
  void SaveModules(engine::SaveStore& store);
  void SaveVersion(engine::SaveStore& store);
  bool CanSave(bool waitForCooldown) const;
  bool IsCheckpointDue() const;

  bool _isInitialized = false;
  double _lastSaveTime = 0.0;  // seconds of game time at which the last central save finished
  bool _isSaving = false;
  bool _isCheckpointDue = false;  // a purchase is waiting for a refused save to be allowed
};
