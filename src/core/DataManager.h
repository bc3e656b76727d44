#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/InsertionOrderedMap.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"
#include "shop/CharacterUpgradeType.h"

class ShrinkedAnimal;
class ShrinkedRareArea;

// The scene's entry to the static game data: holds the root asset, indexes the creature catalogue by
// type when it is created, and answers the catalogue lookups with their fallbacks. One per scene;
// reach it through Instance() from Start onwards.
class DataManager : public engine::Component {
 public:
  // The scene's data manager, or null when there is none.
  static DataManager* Instance();

  static void Describe(engine::Describer<DataManager>& d);

  // Checks a creature catalogue: a creature type listed more than once is an error naming the asset
  // and the entry. Used when the catalogue is indexed and by the data validator.
  static void ValidateAnimals(const AnimalEntryData& data, engine::Diagnostics& diagnostics);

  // --- settings ---
  ::GameSettings* _gameSettings = nullptr;  // the root asset

  void Awake() override;
  void OnDestroy() override;

  // Faults found while indexing the catalogue (duplicate creature types); empty when the data is sound.
  const engine::Diagnostics& CatalogueDiagnostics() const { return _diagnostics; }

  // The level whose wild areas the current-level lookups read. Set by whoever builds the level (the
  // level manager) before the lookups are used; null until then, and the lookups answer their fallbacks.
  void SetCurrentLevel(const LevelData* level) { _currentLevel = level; }
  const LevelData* CurrentLevel() const { return _currentLevel; }

  // --- accessors (empty lists when the root asset or the part is missing) ---
  const ::GameSettings* GameSettings() const { return _gameSettings; }
  const ExperienceLevelsData* XpSystem() const;
  const std::vector<LevelData*>& Levels() const;
  const std::vector<RopeData>& Ropes() const;
  const std::vector<WeaponData*>& Weapons() const;

  // --- by creature type; "missing" means the type has no catalogue entry ---
  bool IsRareAnimal(AnimalType animalType) const;                              // missing: false
  const engine::Template* GetAnimalWildTemplate(AnimalType animalType) const;  // missing: null
  const engine::Template* GetAnimalShopTemplate(AnimalType animalType) const;  // missing: null
  const std::string& GetAnimalSprite(AnimalType animalType) const;             // missing: ""
  float GetAnimalShrinkTime(AnimalType animalType) const;                      // seconds; missing: 1
  int32_t GetAnimalLevel(AnimalType animalType) const;                         // missing: 0
  int32_t GetAnimalPrice(AnimalType animalType) const;                         // missing: 0
  // Missing: the data of Ant; when Ant is missing too, all-zero data.
  const AnimalData& GetAnimalData(AnimalType animalType) const;
  UpgradeLevelsDataSO* GetAnimalShrinkUpgrades(AnimalType animalType) const;  // missing: null
  // Price of the next yield upgrade, -1 at the top; 0 when missing or without upgrades.
  int32_t GetAnimalShrinkUpgradePrice(AnimalType animalType) const;
  // Missing or without upgrades: false.
  bool IsAnimalShrinkUpgradeAtMax(AnimalType animalType) const;
  // The player's level (ExperienceSystem) is at least GetAnimalLevel: true for a type the catalogue
  // lacks (level 0).
  bool CanPlayerCatchAnimal(AnimalType animalType) const;

  // --- by level number, first match in catalogue order ---
  const AnimalEntry* GetAnimalByLevel(int32_t level) const;  // null when none
  // The Image of the first entry listed in rope unlocks with this level; "" when none.
  const std::string& GetAnimalSpriteByLevel(int32_t level) const;

  // --- on the current level ---
  // The creature of `area`; Ant when there is no current level or it has no such area.
  AnimalType GetAreaAnimalType(AreaType area) const;
  // The rare variant of the area's creature, or the area's creature itself when it is not catalogued.
  AnimalType GetAreaRareAnimalType(AreaType area) const;
  // The AreaType of the first area whose creature is `animalType`; Area1 when none.
  AreaType GetAreaByAnimalType(AnimalType animalType) const;
  // Player level needed for the area's creature; -1 when the current level has no such area.
  int32_t GetLevelRequiredForArea(AreaType area) const;
  // False when the current level has no such area; otherwise the player's level is at least
  // GetLevelRequiredForArea.
  bool CanPlayerCatchAreaAnimal(AreaType area) const;
  // The first rare garden in the current level's list (the level manager's built level) whose creature
  // type is `animalType`; null when there is no such garden or no level has been built.
  ShrinkedRareArea* GetRareAnimalArea(AnimalType animalType) const;
  // Waypoint target of a wild area: Area1..Area4 give PointType Area1..Area4, anything else None.
  static PointType GetWildAreaPointType(AreaType areaType);

  // --- other ---
  // The types of `shrinkedAnimals` in their order, rare types (IsRareAnimal) left out unless
  // `includeRare`; entries whose creature no longer exists are skipped.
  std::vector<AnimalType> GetShrinkedAnimalsTypeList(
      const std::vector<engine::Ref<ShrinkedAnimal>>& shrinkedAnimals, bool includeRare) const;
  WeaponData* GetWeaponDataById(const std::string& id) const;  // exact match; null when none
  // The ladder behind a keeper upgrade, read through the game manager: MoveSpeed the movement's,
  // RopesAmount the weapon's, StackCapacity the stack's. Null when the game manager, that component or
  // its ladder is missing, and for any other value.
  Tidewell::TwCharacterDataItem<float>* GetUpgradeLevels(CharacterUpgradeType upgradeType) const;
  // The rope at position `index` (not its Id); the last rope when `index` is past the end, the first
  // when it is negative; null when there are no ropes.
  const RopeData* GetRopeData(int32_t index) const;
  // The first rope whose Level equals `level`; the first rope when none does; null when there are none.
  const RopeData* GetRopeDataByLevel(int32_t level) const;

 private:
  const AnimalEntry* Find(AnimalType animalType) const;

  InsertionOrderedMap<AnimalType, const AnimalEntry*> _animals;
  const LevelData* _currentLevel = nullptr;
  engine::Diagnostics _diagnostics;
};
