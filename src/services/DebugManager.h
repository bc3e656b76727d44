#pragma once

#include <cstdint>
#include <vector>

#include "character/TwUpgradeData.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class LevelData;
class LevelMissionsData;
class WeaponData;
namespace Tidewell {
struct MissionData;
}

// Developer tools for starting from a chosen point of the game (level, mission, money) and for
// estimating the economy. Optional; the game manager calls Init first of all when one is set. No Part
// of the game calls the operations: they are wired to debug buttons.
class DebugManager : public engine::Component {
 public:
  static void Describe(engine::Describer<DebugManager>& d);

  // --- settings ---
  bool isEnabled = false;
  bool displayText = true;
  int32_t levelIndex = 0;    // the level counter to start from
  int32_t missionIndex = 0;  // the mission to start from in that level
  bool toLoadMoney = true;
  bool toLoadXp = true;
  bool toLoadWeapon = true;

  // First step of the game's start-up; does nothing.
  void Init();
  // The money and the XP SaveSimulation writes (when toLoadMoney, toLoadXp); 0 until set.
  void SetStartMoney(int32_t money) { currentMoney = money; }
  void SetStartXp(int32_t xp) { currentXp = xp; }
  // Writes the chosen start as saved progress: the money (when toLoadMoney), the level counter, the
  // mission, and the XP (when toLoadXp), through each module's debug save (each reports its own
  // failure). The mission is saved against the missions SimulateGame recorded: run that first. Needs
  // the game, level, missions managers and the experience system; a missing one is skipped.
  void SaveSimulation();
  // Records, for each level counter from 0 to levelIndex, the level it plays and that level's data and
  // missions; the last one recorded is the chosen level. Nothing else changes.
  void SimulateGame();

  // The sum of the prices of the rungs from `start` up to, not including, `end` (clamped to the ladder).
  template <class T>
  static int32_t GetUpgradePrice(const std::vector<Tidewell::TwUpgradeData<T>>& levels, int32_t start,
                                 int32_t end);
  // 0 when the mission's Value is below 1; otherwise Value times the price of the creature of the
  // mission's wild area in `level` (the catalogue's fallbacks apply).
  int32_t GetMissionAnimalMoneyReward(const Tidewell::MissionData& mission, const LevelData& level) const;
  // The money earned by selling creatures of the level's first wild area, one at a time, until at least
  // `moneyRemaining` is reached. 0 when nothing is needed, and when the creature earns nothing (or the
  // level has no wild area): no number of sales would reach the sum.
  int32_t SimulateAnimalCatching(const LevelData& level, int32_t moneyRemaining) const;

  // --- read-only state ---
  int32_t CurrentLevelToLoad() const { return currentLevelToLoad; }
  int32_t StartMoney() const { return currentMoney; }
  int32_t StartXp() const { return currentXp; }
  const LevelData* CurrentLevel() const { return currentLevel; }
  const LevelMissionsData* CurrentLevelMissions() const { return currentLevelMissions; }
  bool IsLoadedFromDebug() const { return isLoadedFromDebug; }

 private:
  void SimulateLevel(int32_t index, bool isLastLevel);
  static int32_t Saturate(int64_t value);

  int32_t currentLevelToLoad = 0;
  int32_t currentMoney = 0;
  int32_t currentXp = 0;
  int32_t currentXpLevel = 0;
  const WeaponData* currentWeaponData = nullptr;
  const LevelData* currentLevel = nullptr;
  const LevelMissionsData* currentLevelMissions = nullptr;
  bool isLoadedFromDebug = false;
};

template <class T>
int32_t DebugManager::GetUpgradePrice(const std::vector<Tidewell::TwUpgradeData<T>>& levels, int32_t start,
                                      int32_t end) {
  const int64_t count = static_cast<int64_t>(levels.size());
  int64_t sum = 0;
  for (int64_t i = start < 0 ? 0 : start; i < end && i < count; ++i)
    sum += levels[static_cast<size_t>(i)].Cost;
  return Saturate(sum);
}
