/*
 * Turns a chosen level counter and mission index into saved progress, and estimates what creatures
 * earn. SimulateGame resolves the counter through the level manager and the catalogue and leaves
 * the result in the current-level fields; SaveSimulation then hands those fields, with the chosen
 * amounts, to the debug save of each module. The two estimates change no state and depend only on
 * the catalogue data and their arguments. Sums are worked out in 64 bits and narrowed at the end
 * by Saturate.
 */
#include "services/DebugManager.h"

#include <limits>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/data/Registry.h"
#include "progression/ExperienceSystem.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"

// currentMoney and currentXp are not registered here, so they hold 0 until SetStartMoney and
// SetStartXp are called.
void DebugManager::Describe(engine::Describer<DebugManager>& d) {
  d.Field("isEnabled", &DebugManager::isEnabled)
      .Field("displayText", &DebugManager::displayText)
      .Field("levelIndex", &DebugManager::levelIndex)
      .Field("missionIndex", &DebugManager::missionIndex)
      .Field("toLoadMoney", &DebugManager::toLoadMoney)
      .Field("toLoadXp", &DebugManager::toLoadXp)
      .Field("toLoadWeapon", &DebugManager::toLoadWeapon)
      .Operation("SaveSimulation", &DebugManager::SaveSimulation)
      .Operation("SimulateGame", &DebugManager::SimulateGame);
}

void DebugManager::Init() {}

void DebugManager::SaveSimulation() {
  if (toLoadMoney) {
    if (GameManager* gameManager = GameManager::Instance()) {
      if (Tidewell::TwGameCurrency* money = gameManager->Money()) money->DebugSave(currentMoney);
    }
  }
  // The level counter itself is saved, not currentLevelToLoad, which is the position it maps to in
  // the catalogue. Level and mission have no toLoad switch, unlike the money and the XP.
  if (LevelManager* levels = LevelManager::Instance()) levels->DebugSave(levelIndex);
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->DebugSave(missionIndex, currentLevelMissions);
  }
  if (toLoadXp) {
    if (ExperienceSystem* experience = ExperienceSystem::Instance()) experience->DebugSave(currentXp);
  }
  isLoadedFromDebug = true;
}

void DebugManager::SimulateGame() {
  // Each pass overwrites the fields of the one before: with levelIndex 2 the passes are 0, 1, 2
  // and the values of 2 stay. A negative levelIndex makes no pass and leaves the fields as they
  // were.
  for (int32_t index = 0; index <= levelIndex; ++index) SimulateLevel(index, index == levelIndex);
}

void DebugManager::SimulateLevel(int32_t index, bool /*isLastLevel*/) {
  const LevelManager* levels = LevelManager::Instance();
  const DataManager* data = DataManager::Instance();
  currentLevelToLoad = levels ? levels->GetLevelToLoad(index) : 0;
  // Cleared first, so that a position outside the catalogue ends with null level and null missions
  // instead of those of the previous pass.
  currentLevel = nullptr;
  if (data && currentLevelToLoad >= 0 && static_cast<size_t>(currentLevelToLoad) < data->Levels().size()) {
    currentLevel = data->Levels()[static_cast<size_t>(currentLevelToLoad)];
  }
  currentLevelMissions = currentLevel ? currentLevel->MissionsData : nullptr;
}

int32_t DebugManager::GetMissionAnimalMoneyReward(const Tidewell::MissionData& mission,
                                                  const LevelData& level) const {
  if (mission.Value < 1) return 0;
  const AreaData* area = level.GetAreaData(mission.AreaType);
  const AnimalType animal = area ? area->AnimalType : AnimalType::Ant;  // the catalogue's fallback
  const DataManager* data = DataManager::Instance();
  const int32_t price = data ? data->GetAnimalPrice(animal) : 0;
  // Widened before multiplying: 50,000 creatures at 50,000 each make 2,500,000,000, which is
  // capped at 2,147,483,647 rather than overflowing.
  return Saturate(int64_t{mission.Value} * price);
}

// With 25 still needed and a price of 10, (25 + 9) / 10 gives 3 sales and the result is 30, not
// 25.
int32_t DebugManager::SimulateAnimalCatching(const LevelData& level, int32_t moneyRemaining) const {
  if (moneyRemaining <= 0) return 0;
  const DataManager* data = DataManager::Instance();
  if (level.AreasData.empty() || !data) return 0;
  const int64_t price = data->GetAnimalPrice(level.AreasData.front().AnimalType);
  if (price <= 0) return 0;
  // The sum of whole sales that first reaches the target: as many as the target needs, rounded up.
  const int64_t sales = (int64_t{moneyRemaining} + price - 1) / price;
  return Saturate(sales * price);
}

int32_t DebugManager::Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
