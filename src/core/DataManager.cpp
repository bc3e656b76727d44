/*
 * Answers lookups on the static game data from the root settings asset, an index of creatures by
 * type, and the level data handed over through SetCurrentLevel. Awake builds the index, so
 * creature lookups made before it find nothing and give their fallbacks. Area lookups first turn
 * the area into a creature type and then go through the same index. The index holds pointers into
 * the settings asset, so its creature list must stay alive and must not be resized while the
 * manager is in use.
 */
#include "core/DataManager.h"

#include <cstdio>

#include "catching/CharacterWeapon.h"
#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "progression/ExperienceSystem.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedRareArea.h"

namespace {

// Constant-initialized, so the slot is ready before any dynamic initialization runs.
constinit engine::InstanceSlot<DataManager> s_instance;

// Fallbacks for the accessors that return references: they live as long as the program, where a
// temporary would leave the caller with a dangling reference.
const std::string kNoSprite;
const AnimalData kNoAnimalData{0, 0, 1.0f, 0};
const std::vector<LevelData*> kNoLevels;
const std::vector<RopeData> kNoRopes;
const std::vector<WeaponData*> kNoWeapons;

using AnimalIndex = InsertionOrderedMap<AnimalType, const AnimalEntry*>;

// Adds the entries in authored order to an empty index; a type seen before is reported and its later
// entry skipped.
void IndexAnimals(const AnimalEntryData& data, AnimalIndex& index, engine::Diagnostics& diagnostics) {
  // An asset without a path is reported under its type name, so the fault still names a place.
  const std::string file = data.AssetPath().empty() ? std::string("AnimalEntryData") : data.AssetPath();
  for (size_t i = 0; i < data.Animals.size(); ++i) {
    const AnimalEntry& entry = data.Animals[i];
    if (index.TryAdd(entry.Type, &entry)) continue;
    const AnimalEntry* const* kept = index.Find(entry.Type);
    // Both pointers lie in the same vector, so their difference is the kept entry's position. With
    // types Ant, Bee, Ant the fault is at /Animals/2/Type and names /Animals/0 as the first.
    const auto first = kept ? static_cast<size_t>(*kept - data.Animals.data()) : i;
    diagnostics.Error(file, "/Animals/" + std::to_string(i) + "/Type",
                      std::string("creature type ") + AnimalTypeName(entry.Type) +
                          " is listed twice (first at /Animals/" + std::to_string(first) +
                          "); the first entry is kept");
  }
}

}  // namespace

DataManager* DataManager::Instance() {
  return s_instance.Get();
}

void DataManager::Describe(engine::Describer<DataManager>& d) {
  d.Field("_gameSettings", &DataManager::_gameSettings, engine::Requirement::Required);
}

// Builds a throwaway index, so the validator applies the same duplicate rule as Awake without
// needing a manager instance.
void DataManager::ValidateAnimals(const AnimalEntryData& data, engine::Diagnostics& diagnostics) {
  AnimalIndex index;
  IndexAnimals(data, index, diagnostics);
}

void DataManager::Awake() {
  s_instance.Claim(this);
  // IndexAnimals needs an empty index: entries left from an earlier run would make the same
  // creatures count as duplicates.
  _animals.Clear();
  _diagnostics = engine::Diagnostics{};
  if (_gameSettings && _gameSettings->AnimalsData) {
    IndexAnimals(*_gameSettings->AnimalsData, _animals, _diagnostics);
  }
  // Catalogue faults do not stop the start: they are printed, and the manager goes on with the
  // first entry of each type.
  if (!_diagnostics.Ok()) std::fputs(_diagnostics.Format().c_str(), stderr);
}

void DataManager::OnDestroy() {
  s_instance.Release(this);
}

// --- accessors ---

const ExperienceLevelsData* DataManager::XpSystem() const {
  return _gameSettings ? _gameSettings->XpSystem : nullptr;
}

const std::vector<LevelData*>& DataManager::Levels() const {
  return _gameSettings ? _gameSettings->Levels : kNoLevels;
}

const std::vector<RopeData>& DataManager::Ropes() const {
  return _gameSettings && _gameSettings->RopesData ? _gameSettings->RopesData->Ropes : kNoRopes;
}

const std::vector<WeaponData*>& DataManager::Weapons() const {
  return _gameSettings ? _gameSettings->Weapons : kNoWeapons;
}

// --- by creature type ---

const AnimalEntry* DataManager::Find(AnimalType animalType) const {
  // The map stores pointers, so its Find gives a pointer to a pointer: null means no entry,
  // otherwise one dereference yields the entry itself.
  const AnimalEntry* const* entry = _animals.Find(animalType);
  return entry ? *entry : nullptr;
}

bool DataManager::IsRareAnimal(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry && entry->IsRare;
}

const engine::Template* DataManager::GetAnimalWildTemplate(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->WildZoneTemplate : nullptr;
}

const engine::Template* DataManager::GetAnimalShopTemplate(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->ShopTemplate : nullptr;
}

const std::string& DataManager::GetAnimalSprite(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->Image : kNoSprite;
}

float DataManager::GetAnimalShrinkTime(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->ShrinkDuration : 1.0f;
}

int32_t DataManager::GetAnimalLevel(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->AnimalData.Level : 0;
}

int32_t DataManager::GetAnimalPrice(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->AnimalData.Price : 0;
}

// The fallback differs from GetAnimalLevel and GetAnimalPrice: for an uncatalogued type this gives
// Ant's level and price, while those two give 0.
const AnimalData& DataManager::GetAnimalData(AnimalType animalType) const {
  if (const AnimalEntry* entry = Find(animalType)) return entry->AnimalData;
  if (const AnimalEntry* ant = Find(AnimalType::Ant)) return ant->AnimalData;
  return kNoAnimalData;
}

UpgradeLevelsDataSO* DataManager::GetAnimalShrinkUpgrades(AnimalType animalType) const {
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->ShrinkUpgrades : nullptr;
}

int32_t DataManager::GetAnimalShrinkUpgradePrice(AnimalType animalType) const {
  // One null check covers both a missing entry and an entry without upgrades, since
  // GetAnimalShrinkUpgrades gives null for either.
  const UpgradeLevelsDataSO* upgrades = GetAnimalShrinkUpgrades(animalType);
  return upgrades ? upgrades->UpgradeLevels.GetUpgradePrice() : 0;
}

bool DataManager::IsAnimalShrinkUpgradeAtMax(AnimalType animalType) const {
  const UpgradeLevelsDataSO* upgrades = GetAnimalShrinkUpgrades(animalType);
  return upgrades && upgrades->UpgradeLevels.IsMax();
}

// --- by level number ---

const AnimalEntry* DataManager::GetAnimalByLevel(int32_t level) const {
  for (const auto& [type, entry] : _animals) {
    if (entry->AnimalData.Level == level) return entry;
  }
  return nullptr;
}

const std::string& DataManager::GetAnimalSpriteByLevel(int32_t level) const {
  for (const auto& [type, entry] : _animals) {
    // Entries outside the rope unlocks are passed over, so the result can belong to another
    // creature than GetAnimalByLevel returns. If two entries have level 3 and just the second
    // appears in rope unlocks, that method returns the first and this one the second's image.
    if (entry->AppearsInRopeUnlock && entry->AnimalData.Level == level) return entry->Image;
  }
  return kNoSprite;
}

// --- on the current level ---

AnimalType DataManager::GetAreaAnimalType(AreaType area) const {
  const AreaData* data = _currentLevel ? _currentLevel->GetAreaData(area) : nullptr;
  return data ? data->AnimalType : AnimalType::Ant;
}

AnimalType DataManager::GetAreaRareAnimalType(AreaType area) const {
  const AnimalType animalType = GetAreaAnimalType(area);
  const AnimalEntry* entry = Find(animalType);
  return entry ? entry->TypeRare : animalType;
}

// Area1 is both a real answer and the fallback, so a caller cannot tell from the result whether
// the creature lives on the level.
AreaType DataManager::GetAreaByAnimalType(AnimalType animalType) const {
  if (!_currentLevel) return AreaType::Area1;
  for (const AreaData& area : _currentLevel->AreasData) {
    if (area.AnimalType == animalType) return area.AreaType;
  }
  return AreaType::Area1;
}

int32_t DataManager::GetLevelRequiredForArea(AreaType area) const {
  // The area is checked first because GetAreaAnimalType answers Ant for a missing one, which would
  // make it look like an area that needs Ant's level.
  if (!_currentLevel || !_currentLevel->GetAreaData(area)) return -1;
  return GetAnimalData(GetAreaAnimalType(area)).Level;
}

namespace {
// Without an experience system (a bare test scene) the player is at the level every game starts at.
int32_t PlayerLevel() {
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  return experience ? experience->CurrentLevel() : 1;
}
}  // namespace

// An uncatalogued type counts as level 0 here, whereas the area check below takes its level from
// GetAnimalData and so from Ant.
bool DataManager::CanPlayerCatchAnimal(AnimalType animalType) const {
  return PlayerLevel() >= GetAnimalLevel(animalType);
}

bool DataManager::CanPlayerCatchAreaAnimal(AreaType area) const {
  const int32_t required = GetLevelRequiredForArea(area);
  // The -1 needs its own test: a level 1 player would pass the comparison, as 1 >= -1.
  return required != -1 && PlayerLevel() >= required;
}

ShrinkedRareArea* DataManager::GetRareAnimalArea(AnimalType animalType) const {
  // Reads the built level from the level manager, not _currentLevel: the gardens are scene
  // objects, and the level data set here does not supply them.
  const Level* level = LevelManager::LevelInPlay();
  if (!level) return nullptr;
  for (const engine::Ref<ShrinkedRareArea>& ref : level->ShrinkedRareAreas()) {
    ShrinkedRareArea* rareArea = ref.Get();
    if (rareArea && rareArea->AnimalType() == animalType) return rareArea;
  }
  return nullptr;
}

PointType DataManager::GetWildAreaPointType(AreaType areaType) {
  switch (areaType) {
    case AreaType::Area1:
      return PointType::Area1;
    case AreaType::Area2:
      return PointType::Area2;
    case AreaType::Area3:
      return PointType::Area3;
    case AreaType::Area4:
      return PointType::Area4;
  }
  // Reached by values outside the four areas; the switch has no default, so compilers can warn
  // about an enumerator left out.
  return PointType::None;
}

// --- other ---

std::vector<AnimalType> DataManager::GetShrinkedAnimalsTypeList(
    const std::vector<engine::Ref<ShrinkedAnimal>>& shrinkedAnimals, bool includeRare) const {
  std::vector<AnimalType> types;
  types.reserve(shrinkedAnimals.size());
  for (const engine::Ref<ShrinkedAnimal>& ref : shrinkedAnimals) {
    const ShrinkedAnimal* animal = ref.Get();
    // The reference can outlive its creature, so it is checked before the type is read.
    if (!animal) continue;
    if (!includeRare && IsRareAnimal(animal->AnimalType())) continue;
    types.push_back(animal->AnimalType());
  }
  return types;
}

WeaponData* DataManager::GetWeaponDataById(const std::string& id) const {
  for (WeaponData* weapon : Weapons()) {
    // Empty slots in the weapon list are skipped; with a repeated id the first weapon wins.
    if (weapon && weapon->WeaponId == id) return weapon;
  }
  return nullptr;
}

// The result points at the ladder held by its owner, not at a copy, so changes made through it
// reach that owner and it must not be kept beyond the owner's life.
Tidewell::TwCharacterDataItem<float>* DataManager::GetUpgradeLevels(CharacterUpgradeType upgradeType) const {
  const GameManager* gameManager = GameManager::Instance();
  if (!gameManager) return nullptr;
  switch (upgradeType) {
    case CharacterUpgradeType::MoveSpeed: {
      const ::CharacterMovement* movement = gameManager->CharacterMovement();
      return movement ? movement->MoveSpeedLevels() : nullptr;
    }
    case CharacterUpgradeType::RopesAmount: {
      const ::CharacterWeapon* weapon = gameManager->CharacterWeapon();
      return weapon ? weapon->RopesAmountLevels() : nullptr;
    }
    case CharacterUpgradeType::StackCapacity: {
      const ::CharacterStack* stack = gameManager->CharacterStack();
      UpgradeLevelsDataSO* ladder = stack ? stack->StackCapacityLevels() : nullptr;
      // The stack hands out an upgrade asset, so the ladder is a member inside it; the null test
      // comes first because that member's address cannot be taken through a null asset.
      return ladder ? &ladder->UpgradeLevels : nullptr;
    }
  }
  return nullptr;
}

const RopeData* DataManager::GetRopeData(int32_t index) const {
  const std::vector<RopeData>& ropes = Ropes();
  if (ropes.empty()) return nullptr;
  // Negative values are handled before the cast, which would turn -1 into a huge position and pick
  // the last rope. With three ropes, -1 gives position 0, 1 gives 1 and 5 gives 2.
  if (index < 0) return &ropes.front();
  const auto position = static_cast<size_t>(index);
  return position < ropes.size() ? &ropes[position] : &ropes.back();
}

const RopeData* DataManager::GetRopeDataByLevel(int32_t level) const {
  const std::vector<RopeData>& ropes = Ropes();
  if (ropes.empty()) return nullptr;
  // Rope levels are unsigned: without this test -1 would be converted to 4294967295 and could
  // match a rope with that level. Negative levels go straight to the first rope.
  if (level >= 0) {
    for (const RopeData& rope : ropes) {
      if (rope.Level == static_cast<uint32_t>(level)) return &rope;
    }
  }
  return &ropes.front();
}
