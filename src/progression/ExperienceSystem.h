#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/EventChannels.h"
#include "core/GameModules.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/Milestone.h"

class LevelDisplay;
class Zone;

// Experience points and the player level. The level follows from the XP and the cumulative thresholds
// of ExperienceLevelsData.LevelMaxXP: the player is at level i + 1 while the XP is below LevelMaxXP[i]
// and at least the threshold before it. During play the level rises one step per threshold check, up
// to the last entry of the table; at start it is recomputed from the XP alone.
// One per scene; reach it through Instance() from Start onwards.
class ExperienceSystem : public engine::Component, public GameModule {
 public:
  std::optional<StartSlot> ModuleStartSlot() const override { return StartSlot::Experience; }
  void StartModule() override { Init(); }
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::Experience; }
  void SaveModule() override { Save(0); }

  // The scene's experience system, or null when there is none.
  static ExperienceSystem* Instance();

  static void Describe(engine::Describer<ExperienceSystem>& d);

  // --- settings ---
  engine::Ref<LevelDisplay> _levelDisplay;  // the HUD badge of the player level
  float _delayAddXp = 0.0f;                 // seconds of game time from gaining XP to the threshold check
  float _delayLevelUp = 0.0f;               // seconds of game time from passing a threshold to the level-up
  std::string _keyXpSaving = "xp";          // save key of the XP
  IntEventChannelSO* _onLevelChangedChannel = nullptr;      // raised with the new level on each level-up
  IntEventChannelSO* _onLevelInitializedChannel = nullptr;  // raised with the level once, at Init

  // Loads the XP, raises it to what the zones' saved progress has earned, computes the level from it,
  // shows it and announces it on _onLevelInitializedChannel. Called once per scene load by the game
  // manager's start-up, after the level exists.
  void Init();

  // Adds `points` to the XP and checks it against the current threshold _delayAddXp seconds later;
  // a check that finds the threshold passed levels up once, _delayLevelUp seconds after it.
  void AddXp(int32_t points);

  // Writes the XP; a failed write is reported as module "xp" and retried at once, at most three
  // attempts in all (attemptCount counts from 0). Called by the central save with 0.
  void Save(int32_t attemptCount);
  // Debug tools: writes `xp` as the saved XP, the way Save writes it (a failure is reported as "xp").
  void DebugSave(int32_t xp);

  // A zone is being upgraded past its current milestone: remembers the zone and a copy of that
  // milestone (read by the unlock schedule) and gains the milestone's XP.
  void OnMilestoneReached(Zone& zone);

  // --- read-only state ---
  int32_t CurrentLevel() const { return _currentLevelIndex + 1; }
  // The threshold of the current level; 1 when the level lies outside the table or there is no table.
  int32_t CurrentLevelMaxXp() const;
  int32_t CurrentXp() const { return _currentXp; }
  // The zone and milestone whose reward was gained last; null and an empty milestone before any.
  Zone* LastZoneLevelUp() const { return _lastZoneLevelUp.Get(); }
  const Milestone& LastMilestone() const { return _lastMilestone; }
  // Every zone upgrade since the unlock schedule last took them, oldest first, with the milestone it
  // passed: a milestone whose XP brings no level-up shows its item at the next level-up instead.
  const std::vector<std::pair<engine::Ref<Zone>, Milestone>>& MilestonesToReveal() const {
    return _milestonesToReveal;
  }
  void ClearMilestonesToReveal() { _milestonesToReveal.clear(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateXp();
  void LevelUp();
  bool IsAtTopLevel() const;
  void ValidateXpWithZones();
  int32_t GetZonesXp() const;
  void ShowLevel();
  void ReportError(const std::string& message) const;

  int32_t _currentLevelIndex = 0;  // the player level minus 1
  int32_t _currentXp = 0;          // never decreases during play
  Milestone _lastMilestone;
  engine::Ref<Zone> _lastZoneLevelUp;
  std::vector<std::pair<engine::Ref<Zone>, Milestone>> _milestonesToReveal;
};
