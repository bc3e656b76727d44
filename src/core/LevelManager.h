#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "core/GameModules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

class Level;
class LevelData;

// Plays the levels of GameSettings.Levels in order, one scene for all of them: picks the level from the
// saved level counter, builds it (the scene's own Level, or a copy of the level data's template), starts
// its missions and keeps its gate in step with them. Finishing a level advances and saves the counter and
// reloads the scene, which then builds the next level; after the last level the list starts again.
// One per scene; reach it through Instance() from Start onwards.
class LevelManager : public engine::Component, public GameModule {
 public:
  std::optional<StartSlot> ModuleStartSlot() const override { return StartSlot::Level; }
  void StartModule() override { Init(); }
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::Level; }
  void SaveModule() override { Save(); }

  // The scene's level manager, or null when there is none.
  static LevelManager* Instance();

  static void Describe(engine::Describer<LevelManager>& d);

  // --- settings ---
  engine::Ref<::Level> level;           // a level placed in the scene; none: spawn the level data's template
  std::string keyLevel = "levelIndex";  // save key of the level counter
  std::string keyLevelCompleted = "levelCompleted";  // save key of the level-just-finished flag
  // Save key of the money the last level end credited for leftover creatures; written with the flag
  // and read (then deleted) with it by the next load.
  std::string keyLeftoversCredit = "levelLeftoversCredit";
  engine::Ref<engine::Animator> animTransition;  // the full-screen transition
  std::string fadeOutTransitionState;            // its state played when a level ends
  float delayLoadNextLevel = 0.0f;  // seconds of game time between the end of a level and the reload

  // Reads the saved counter, builds its level and starts the level's missions. Called once per scene
  // load by the game manager's start-up, first of the modules after the debug tools.
  void Init();

  // The position in GameSettings.Levels to play for the level counter `counter` (>= 0): the counter
  // itself below the number of levels, otherwise the counter modulo the number of levels. 0 when there
  // are no levels.
  int32_t GetLevelToLoad(int32_t counter) const;

  // Whether the current level has the wild area `area` (area is below its number of AreasData entries).
  bool IsLevelContainsArea(AreaType area) const;
  // Whether one of the current level's wild areas holds creatures of `animalType`.
  bool IsLevelContainsAnimalType(AnimalType animalType) const;

  // Called by the missions whenever a mission's reward is given: re-evaluates the gate, with the camera.
  void OnMissionCompleted();

  // Finishes the level: plays the fade-out, reports the level's end, then writes one batch of the save:
  // the missions cleared, the leftover shrunk creatures (machine's garden, its queue and slot at their
  // yield, every stack, the gardens) credited to the money at their catalogue price, the counter
  // advanced, the portal's placed parts cleared, the central save, the finished level's own keys
  // deleted (pads, zones, gardens, rare gardens, the machine's garden and queue; the yields stay), the
  // credit and the level-finished flag. The scene reloads after delayLoadNextLevel seconds. When the
  // central save is refused nothing of this is written and the reload plays the level again from the
  // last save. Called by the next-level point; ignored while a level end is already running.
  void StartLoadNextLevel();

  // Writes the level counter (a failure is reported as module "level"), then the portal, then every zone
  // of the current level. Called by the central save.
  void Save();
  // Writes `counter` as the saved level counter (debug tools).
  void DebugSave(int32_t counter);

  // --- read-only state ---
  const ::LevelData* LevelData() const { return _levelData; }    // null until Init has picked a level
  ::Level* CurrentLevel() const { return _currentLevel.Get(); }  // null until Init has built a level
  // The scene's level in play: Instance()'s current level; null without a manager or before its Init.
  static ::Level* LevelInPlay();
  int32_t CurrentLevelIndex() const { return levelIndex; }  // the counter, growing without bound
  bool IsTutorialLevel() const { return levelIndex == 0; }
  // False only in the scene load right after a finished level.
  bool IsLoadedSavedGame() const { return !isFirstTimeLoadingLevel; }
  // The money the level end before this load credited for leftovers; 0 in any other load.
  int32_t LeftoversCredit() const { return _leftoversCredit; }
  bool IsLoadingLevel() const { return isLoadingLevel; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadLevelData(const ::LevelData& levelData);
  ::Level* SpawnLevel(const ::LevelData& levelData);
  void HandleLevelGate(bool enableCamera);
  bool IsGateDueToOpen() const;
  engine::Routine LoadNextLevel();
  void WriteLevelEnd();
  int32_t SettleLeftovers();
  void DeleteLevelSaves();
  void GatherPadSaveKeys();
  void ReadLevelFinishedFlag();
  void ReportError(const std::string& message) const;

  // Calls into the current level's gate, portal and zones, one call each.
  bool HasGate() const;
  bool IsGateLocked() const;
  void DisableGate();
  void OpenGate(bool enableCamera);
  void CloseGate();
  void SavePortal();
  void SaveZones();
  void PlayFadeOutTransition();

  const ::LevelData* _levelData = nullptr;
  engine::Ref<::Level> _currentLevel;
  int32_t levelIndex = 0;
  bool isLoadingLevel = false;
  bool isFirstTimeLoadingLevel = false;
  int32_t _leftoversCredit = 0;
  // The save keys of the level's pads, read when the level is built: a bought pad leaves the level for
  // the trash bin, but its keys must still go at the level's end.
  std::vector<std::string> _padSaveKeys;
};
