#pragma once

#include "engine/data/RegistryFwd.h"

// The process services: analytics, ads, haptics, sound, the debug tools, the frame counter, key input
// and slow motion.
void RegisterServicesTypes(engine::TypeRegistry& r);
