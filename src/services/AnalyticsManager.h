#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/CatalogueEnums.h"
#include "core/GameModules.h"
#include "core/SaturatingMath.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "shop/CharacterUpgradeType.h"

// Turns game moments into design events for the analytics SDK (every one with the value 0), forwards
// level and mission progress to the SDK's progress notifications, and keeps the play-time counters.
// One per scene; reach it through Instance() from Start onwards. Without an SDK it sends nothing.
// Counters are whole seconds of game time, sampled once per second in the fixed step after Init.
class AnalyticsManager : public engine::Component, public GameModule {
 public:
  std::optional<StartSlot> ModuleStartSlot() const override { return StartSlot::Analytics; }
  void StartModule() override { Init(); }
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::Analytics; }
  void SaveModule() override { Save(); }

  // The scene's analytics manager, or null when there is none.
  static AnalyticsManager* Instance();

  static void Describe(engine::Describer<AnalyticsManager>& d);

  // --- settings ---
  std::string keyPlaytime = "playtimeSec";    // save key of the total play time
  std::string keyLevelTime = "levelTimeSec";  // save key of the time spent in the current level

  // Last step of the game's start-up: loads both saved counters (0 when absent), replacing the values
  // held, and starts counting. A level started earlier in this run keeps its level time at 0.
  void Init();
  // Part of the central save: writes both saved counters; a failure is reported as "analytics".
  void Save();

  // Called by the level manager, in this order, each time a level's data and missions are ready.
  void OnGameplayStarted();
  // Reports the level's start, with its time and creature count reset, unless the game was loaded from
  // a saved game (then nothing at all happens).
  void OnLevelStarted();
  // The level is finished; called before the level index moves on. Reports the level's time and
  // creature count, then restarts the (saved) time at 0 for the next level.
  void OnLevelCompleted();
  // A mission started / ended; `step` is the mission index. After loading a saved game the first start
  // is not reported (it was reported in the run that began the mission).
  void OnTutorialStepStarted(int32_t step);
  void OnTutorialStepCompleted(int32_t step);
  void OnZoneMilestoneFinished(AreaType area, int32_t milestoneIndex);
  void OnZoneUpgrade(AreaType area, int32_t newMilestoneIndex);
  void OnPlayerLevelUp(int32_t level);
  // `areaId`: the area's save id.
  void OnAreaUnlocked(const std::string& areaId);
  // Only the rope amount is tracked; other upgrade types send nothing. `upgradeTarget`: the level after
  // the upgrade.
  void OnCharacterUpgrade(CharacterUpgradeType upgradeType, int32_t upgradeTarget);
  // `upgradeTarget`: the machine's new yield per creature of `animalType`.
  void OnMachineUpgrade(AnimalType animalType, int32_t upgradeTarget);
  void OnPortalPartDrop(int32_t index);
  // `count`: the interstitial counter after the new request.
  void OnAdWatchInterstitial(int32_t count);
  // `adPlace`: the placement reported with the reward.
  void OnAdWatchReward(const std::string& adPlace);
  // A dragged creature reached the shrink machine: counts for the level and the mission.
  void OnAnimalDrop();

  int32_t PlaytimeSec() const { return playtimeSec; }
  // Creatures delivered to the machine in the current level (read by the simulator's cross-check).
  int32_t AnimalsLevelCounter() const { return animalsLevelCounter; }
  // The level manager's level index + 1.
  int32_t CurrentLevel() const { return saturating::Add(LevelIndex(), 1); }
  // "level" + CurrentLevel(), e.g. "level1".
  std::string CurrentLevelString() const;
  bool IsInitialized() const { return _isInitialized; }

  // A duration of `seconds` (>= 0) as reported: to the nearest ten, ties to the even ten (45 -> 40,
  // 55 -> 60).
  static int32_t RoundToTens(int32_t seconds);

  void Awake() override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDestroy() override;

 private:
  // The level manager's level index (0 without a level manager).
  int32_t LevelIndex() const;
  // Whether the level manager loaded a saved game (false without a level manager).
  bool IsLoadedSavedGame() const;
  // The missions manager's mission index, -1 before the first mission or without missions.
  int32_t MissionIndex() const;

  void Design(std::string_view name) const;

  int32_t playtimeSec = 0;            // whole seconds played since the first start; saved
  int32_t levelTime = 0;              // whole seconds played in the current level; saved
  int32_t missionTime = 0;            // whole seconds played in the current mission
  int32_t animalsLevelCounter = 0;    // creatures delivered to the machine in the current level
  int32_t animalsMissionCounter = 0;  // creatures delivered to the machine in the current mission
  double lastSample = 0.0;            // game time of the last one-second sample
  bool _isInitialized = false;
  bool isFirstMissionStart = true;  // the next mission start is the first of this run
  bool _levelStartedBeforeInit = false;
};
