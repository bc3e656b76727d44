#pragma once

namespace engine {
class TypeRegistry;
}

// Registers every game component, data asset and enumeration with the registry (names as written in
// data and scene files). Harmless to call more than once.
void RegisterGameTypes(engine::TypeRegistry& r);

// One per game folder; RegisterGameTypes calls them all.
void RegisterCoreTypes(engine::TypeRegistry& r);
void RegisterCharacterTypes(engine::TypeRegistry& r);
void RegisterPresentationTypes(engine::TypeRegistry& r);
