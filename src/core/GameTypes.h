#pragma once

#include "engine/data/RegistryFwd.h"

// Registers the engine's types and every game component, data asset and enumeration with the registry (names
// as written in data and scene files). Harmless to call more than once.
void RegisterGameTypes(engine::TypeRegistry& r);

// The core folder's registrations; every other folder declares its own in its <Folder>Types.h
// (catching/CatchingTypes.h, shop/ShopTypes.h, ...). RegisterGameTypes calls them all, in the order
// written there.
void RegisterCoreTypes(engine::TypeRegistry& r);
void RegisterCurrencyTypes(engine::TypeRegistry& r);
void RegisterLevelTypes(engine::TypeRegistry& r);
