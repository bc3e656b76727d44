#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the engine's types and every game component, data asset and enumeration with the registry (names as written in
// data and scene files). Harmless to call more than once.
void RegisterGameTypes(engine::TypeRegistry& r);

// One per game folder; RegisterGameTypes calls them all.
void RegisterCoreTypes(engine::TypeRegistry& r);
void RegisterCharacterTypes(engine::TypeRegistry& r);
void RegisterGamePresentationTypes(engine::TypeRegistry& r);
void RegisterCurrencyTypes(engine::TypeRegistry& r);
void RegisterLevelTypes(engine::TypeRegistry& r);
void RegisterExperienceTypes(engine::TypeRegistry& r);
void RegisterAreaTypes(engine::TypeRegistry& r);
void RegisterZoneTypes(engine::TypeRegistry& r);
void RegisterMissionTypes(engine::TypeRegistry& r);
void RegisterServicesTypes(engine::TypeRegistry& r);
void RegisterShrinkTypes(engine::TypeRegistry& r);
void RegisterStackTypes(engine::TypeRegistry& r);
void RegisterUpgradeTypes(engine::TypeRegistry& r);
void RegisterCatchingTypes(engine::TypeRegistry& r);
void RegisterWeaponTypes(engine::TypeRegistry& r);
