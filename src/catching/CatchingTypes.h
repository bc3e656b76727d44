#pragma once

#include "engine/data/RegistryFwd.h"

// Catchable objects, sensors and drop points, wild creatures and wild areas, the bike station.
void RegisterCatchingTypes(engine::TypeRegistry& r);
// The rope weapon, the ropes with their grab points and reel, and the keeper's drag component.
void RegisterWeaponTypes(engine::TypeRegistry& r);
