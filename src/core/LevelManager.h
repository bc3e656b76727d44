#pragma once

#include <cstdint>
#include <string>

#include "core/CatalogueEnums.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

class Level;
class LevelData;

// Plays the levels of GameSettings.Levels in order, one scene for all of them: picks the level from the
// saved level counter, builds it (the scene's own Level, or a copy of the level data's template), starts
// its missions and keeps its gate in step with them. Finishing a level advances and saves the counter and
// reloads the scene, which then builds the next level; after the last level the list starts again.
// One per scene; reach it through Instance() from Start onwards.
class LevelManager : public engine::Component {
 public:
  // The scene's level manager, or null when there is none.
  static LevelManager* Instance();

  static void Describe(engine::Describer<LevelManager>& d);

  // --- settings ---
  engine::Ref<::Level> level;  // a level placed in the scene; none: spawn the level data's template
  std::string keyLevel = "levelIndex";               // save key of the level counter
  std::string keyLevelCompleted = "levelCompleted";  // save key of the level-just-finished flag
  engine::Ref<engine::Animator> animTransition;      // the full-screen transition
  std::string fadeOutTransitionState;                // its state played when a level ends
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

  // Finishes the level: clears the missions and the portal's placed parts, advances and saves the level
  // counter, marks the level as just finished and reloads the scene after delayLoadNextLevel seconds.
  // Called by the next-level point; ignored while a level end is already running.
  void StartLoadNextLevel();

  // Writes the level counter (a failure is reported as module "level"), then the portal, then every zone
  // of the current level. Called by the central save.
  void Save();
  // Writes `counter` as the saved level counter (debug tools).
  void DebugSave(int32_t counter);

  // --- read-only state ---
  const ::LevelData* LevelData() const { return _levelData; }  // null until Init has picked a level
  ::Level* CurrentLevel() const { return _currentLevel.Get(); }  // null until Init has built a level
  int32_t CurrentLevelIndex() const { return levelIndex; }        // the counter, growing without bound
  bool IsTutorialLevel() const { return levelIndex == 0; }
  // False only in the scene load right after a finished level.
  bool IsLoadedSavedGame() const { return !isFirstTimeLoadingLevel; }
  bool IsLoadingLevel() const { return isLoadingLevel; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadLevelData(const ::LevelData& levelData);
  ::Level* SpawnLevel(const ::LevelData& levelData);
  void HandleLevelGate(bool enableCamera);
  bool IsGateDueToOpen() const;
  engine::Routine LoadNextLevel();
  void ReportError(const std::string& message) const;

  // Calls into the current level's gate, portal and zones, one call each.
  bool HasGate() const;
  bool IsGateLocked() const;
  void DisableGate();
  void OpenGate(bool enableCamera);
  void CloseGate();
  void SavePortal();
  void ClearPortal();
  void SaveZones();
  void PlayFadeOutTransition();

  const ::LevelData* _levelData = nullptr;
  engine::Ref<::Level> _currentLevel;
  int32_t levelIndex = 0;
  bool isLoadingLevel = false;
  bool isFirstTimeLoadingLevel = false;
};
