/*
 * Binds the names used in the data assets to the members of the catalogue types, and finds a
 * level's wild area by its type. Each Describe lists one type's fields, and larger types hold
 * smaller ones: GameSettings leads to its levels, a level to its areas and missions, and the
 * creature catalogue to its entries. Required marks the fields whose default could pass for real
 * data or would leave a null link. The strings are the data's side of the binding, so renaming a
 * member must leave its string unchanged or existing assets no longer match.
 */
#include "core/CatalogueTypes.h"

#include "engine/data/Registry.h"

using engine::Requirement;

void AnimalData::Describe(engine::Describer<AnimalData>& d) {
  d.Field("Level", &AnimalData::Level)
      .Field("Health", &AnimalData::Health)
      .Field("MassScale", &AnimalData::MassScale)
      .Field("Price", &AnimalData::Price);
}

void UpgradeLevelsDataSO::Describe(engine::Describer<UpgradeLevelsDataSO>& d) {
  d.Field("UpgradeLevels", &UpgradeLevelsDataSO::UpgradeLevels);
}

void AnimalEntry::Describe(engine::Describer<AnimalEntry>& d) {
  // Type is the lookup key and defaults to Ant, a real creature, so an entry lacking it would pass
  // for a second Ant. TypeRare has the same default but is not marked: Ant there can simply mean
  // that no rare variant was given.
  d.Field("Type", &AnimalEntry::Type, Requirement::Required)
      .Field("WildZoneTemplate", &AnimalEntry::WildZoneTemplate)
      .Field("ShopTemplate", &AnimalEntry::ShopTemplate)
      .Field("Image", &AnimalEntry::Image)
      .Field("AnimalData", &AnimalEntry::AnimalData)
      .Field("AppearsInRopeUnlock", &AnimalEntry::AppearsInRopeUnlock)
      .Field("TypeRare", &AnimalEntry::TypeRare)
      .Field("IsRare", &AnimalEntry::IsRare)
      .Field("ShrinkDuration", &AnimalEntry::ShrinkDuration)
      .Field("ShrinkUpgrades", &AnimalEntry::ShrinkUpgrades);
}

void AnimalEntryData::Describe(engine::Describer<AnimalEntryData>& d) {
  d.Field("Animals", &AnimalEntryData::Animals);
}

void RopeData::Describe(engine::Describer<RopeData>& d) {
  d.Field("Id", &RopeData::Id)
      .Field("Level", &RopeData::Level)
      .Field("Price", &RopeData::Price)
      .Field("Icon", &RopeData::Icon)
      .Field("Background", &RopeData::Background)
      .Field("LevelIcon", &RopeData::LevelIcon)
      .Field("Color", &RopeData::Color)
      .Field("Material", &RopeData::Material)
      .Field("MaterialAttach", &RopeData::MaterialAttach)
      .Field("IsChain", &RopeData::IsChain);
}

void RopesData::Describe(engine::Describer<RopesData>& d) {
  d.Field("Ropes", &RopesData::Ropes);
}

void WeaponData::Describe(engine::Describer<WeaponData>& d) {
  d.Field("WeaponId", &WeaponData::WeaponId, Requirement::Required)
      .Field("WeaponImage", &WeaponData::WeaponImage)
      .Field("HandWeaponModel", &WeaponData::HandWeaponModel)
      .Field("ReelerModel", &WeaponData::ReelerModel);
}

void AreaData::Describe(engine::Describer<AreaData>& d) {
  // Both enums default to valid values, Area1 and Ant, so an omission could not be told from a
  // deliberate choice without the mark.
  d.Field("AreaType", &AreaData::AreaType, Requirement::Required)
      .Field("SpawnCount", &AreaData::SpawnCount)
      .Field("AnimalType", &AreaData::AnimalType, Requirement::Required)
      .Field("RespawnInSec", &AreaData::RespawnInSec)
      .Field("MaterialOverride", &AreaData::MaterialOverride);
}

void LevelMissionsData::Describe(engine::Describer<LevelMissionsData>& d) {
  d.Registry().Record<Tidewell::MissionData>("MissionData");  // its name in messages
  d.Field("DisableOnStartCustomersSpawnBrain", &LevelMissionsData::DisableOnStartCustomersSpawnBrain)
      .Field("HasGate", &LevelMissionsData::HasGate)
      .Field("UnlockGateWhenEndingMission", &LevelMissionsData::UnlockGateWhenEndingMission)
      .Field("Missions", &LevelMissionsData::Missions);
}

// Looks up by position and never compares the entry's own AreaType, so the entries must stand in
// enum order. With three entries, Area3 (2) gives AreasData[2], while Area4 (3) gives null. The
// pointer refers into the vector and dangles if AreasData is resized.
const AreaData* LevelData::GetAreaData(::AreaType areaType) const {
  const auto index = static_cast<int32_t>(areaType);
  // The negative test is needed as well as the upper bound: -1 would pass the latter and become a
  // huge index once cast to size_t.
  if (index < 0 || index >= static_cast<int32_t>(AreasData.size())) return nullptr;
  return &AreasData[static_cast<size_t>(index)];
}

void LevelData::Describe(engine::Describer<LevelData>& d) {
  // LevelTemplate is left optional because a scene may carry its own level; the missions have no
  // such substitute.
  d.Field("LevelTemplate", &LevelData::LevelTemplate)
      .Field("MissionsData", &LevelData::MissionsData, Requirement::Required)
      .Field("AreasData", &LevelData::AreasData);
}

void ExperienceLevelsData::Describe(engine::Describer<ExperienceLevelsData>& d) {
  d.Field("LevelMaxXP", &ExperienceLevelsData::LevelMaxXP);
}

void GameSettings::Describe(engine::Describer<GameSettings>& d) {
  d.Field("AnimalsData", &GameSettings::AnimalsData, Requirement::Required)
      .Field("XpSystem", &GameSettings::XpSystem, Requirement::Required)
      .Field("RopesData", &GameSettings::RopesData, Requirement::Required)
      .Field("Levels", &GameSettings::Levels)
      .Field("Weapons", &GameSettings::Weapons)
      .Field("CountAnimalsWhenPlacing", &GameSettings::CountAnimalsWhenPlacing)
      .Field("UseReception", &GameSettings::UseReception);
}
