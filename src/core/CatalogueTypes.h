#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "character/TwCharacterDataItem.h"
#include "core/CatalogueEnums.h"
#include "engine/core/Math.h"
#include "engine/data/Asset.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/Template.h"
#include "progression/MissionData.h"

// The static game data, authored as data assets beside the scenes and reached from one root,
// GameSettings. Everything here is read-only during play except the current rung of an
// UpgradeLevelsDataSO. Arrays keep their authored order: lookups that take the first match rely on it.
// Sprites are art ids; materials are material names; templates are loaded template files.

// Level, health, mass scale and price of one creature.
struct AnimalData {
  int32_t Level = 0;       // player level needed to catch it; also the level shown on it
  int32_t Health = 0;      // carried in the data; nothing reads it
  float MassScale = 1.0f;  // multiplies the wild creature's physical mass
  int32_t Price = 0;       // money a customer pays for it

  static void Describe(engine::Describer<AnimalData>& d);
};

// One ladder of upgrade values and prices, with its current rung (shared by every reader of the asset).
class UpgradeLevelsDataSO : public engine::DataAsset {
 public:
  Tidewell::TwCharacterDataItem<float> UpgradeLevels;

  static void Describe(engine::Describer<UpgradeLevelsDataSO>& d);
};

// One creature of the catalogue.
struct AnimalEntry {
  AnimalType Type = AnimalType::Ant;                   // the lookup key; at most one entry per type
  const engine::Template* WildZoneTemplate = nullptr;  // the wild creature spawned in wild areas
  const engine::Template* ShopTemplate = nullptr;      // the shrunk creature made by the machine
  std::string Image;                                   // icon sprite
  ::AnimalData AnimalData;
  bool AppearsInRopeUnlock = false;               // listed among the creatures a rope level opens
  AnimalType TypeRare = AnimalType::Ant;          // the rare variant of this creature
  bool IsRare = false;                            // this creature is itself a rare variant
  float ShrinkDuration = 1.0f;                    // seconds the machine takes to shrink one
  UpgradeLevelsDataSO* ShrinkUpgrades = nullptr;  // the machine's yield ladder for this creature, or none

  static void Describe(engine::Describer<AnimalEntry>& d);
};

// The creature catalogue.
class AnimalEntryData : public engine::DataAsset {
 public:
  std::vector<AnimalEntry> Animals;

  static void Describe(engine::Describer<AnimalEntryData>& d);
};

// One rope level.
struct RopeData {
  int32_t Id = 0;
  uint32_t Level = 0;  // the rope level, shown as a number; matched against player levels
  int32_t Price = 0;
  std::string Icon;
  std::string Background;
  std::string LevelIcon;  // icon of the player level equal to Level
  engine::Color Color;
  std::string Material;        // the thrown rope's material (the first rope's is used)
  std::string MaterialAttach;  // the grab point's material once attached
  bool IsChain = false;

  static void Describe(engine::Describer<RopeData>& d);
};

class RopesData : public engine::DataAsset {
 public:
  std::vector<RopeData> Ropes;

  static void Describe(engine::Describer<RopesData>& d);
};

class WeaponData : public engine::DataAsset {
 public:
  std::string WeaponId;  // the key a saved weapon is found by (exact, case-sensitive)
  std::string WeaponImage;
  const engine::Template* HandWeaponModel = nullptr;  // shown in the keeper's hand
  const engine::Template* ReelerModel = nullptr;      // the rope reeler

  static void Describe(engine::Describer<WeaponData>& d);
};

// One wild area of a level.
struct AreaData {
  ::AreaType AreaType = ::AreaType::Area1;      // equals the entry's index in LevelData::AreasData
  int32_t SpawnCount = 0;                       // creatures kept in the area, capped by its spawn points
  ::AnimalType AnimalType = ::AnimalType::Ant;  // the creature that lives there
  float RespawnInSec = 0.0f;                    // seconds before a caught creature is replaced
  std::string MaterialOverride;                 // carried in the data; nothing reads it

  static void Describe(engine::Describer<AreaData>& d);
};

// The start-up switches of a level's missions.
class LevelMissionsData : public engine::DataAsset {
 public:
  bool DisableOnStartCustomersSpawnBrain = false;  // customers stay off until the flagged mission is passed
  bool HasGate = false;                            // false: the level's gate is removed at start
  int32_t UnlockGateWhenEndingMission = 0;         // index of the mission whose end opens the gate
  std::vector<Tidewell::MissionData> Missions;     // the missions, in play order

  static void Describe(engine::Describer<LevelMissionsData>& d);
};

class LevelData : public engine::DataAsset {
 public:
  const engine::Template* LevelTemplate = nullptr;  // spawned when the scene has no level of its own
  LevelMissionsData* MissionsData = nullptr;
  std::vector<AreaData> AreasData;  // indexed by AreaType value; as many wild areas as entries

  // The entry of `areaType`, or null when the level has no such area.
  const AreaData* GetAreaData(::AreaType areaType) const;

  static void Describe(engine::Describer<LevelData>& d);
};

// Cumulative experience thresholds of the player levels.
class ExperienceLevelsData : public engine::DataAsset {
 public:
  std::vector<int32_t> LevelMaxXP;

  static void Describe(engine::Describer<ExperienceLevelsData>& d);
};

// The root of all static game data.
class GameSettings : public engine::DataAsset {
 public:
  AnimalEntryData* AnimalsData = nullptr;
  ExperienceLevelsData* XpSystem = nullptr;
  ::RopesData* RopesData = nullptr;
  std::vector<LevelData*> Levels;  // in play order
  std::vector<WeaponData*> Weapons;
  bool CountAnimalsWhenPlacing = false;  // zones count placements in gardens (true) or sales (false)
  bool UseReception = false;             // customers pay at the reception (true) or on the spot (false)

  static void Describe(engine::Describer<GameSettings>& d);
};
